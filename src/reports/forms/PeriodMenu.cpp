/*
 * Creates the instant-popup "Период" button, whose menu hands a first and last month to the
 * callback. It holds seven fixed periods, then, when monthItems is set, a separator and one item
 * per month that passes the same month as both ends.
 */
#include "PeriodMenu.h"

#include "DateFormat.h"

#include <QMenu>

namespace kv::reports {

QToolButton *MakePeriodMenuButton(QWidget *parent, const QString &objectName, bool monthItems,
    const std::function<void(int fromMonth, int toMonth)> &choose)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(QStringLiteral("Период"));
    button->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(button);
    const struct {
        const char *caption;
        int from, to;
    } periods[] = {{"I квартал", 1, 3}, {"II квартал", 4, 6}, {"III квартал", 7, 9}, {"IV квартал", 10, 12},
        {"Полугодие", 1, 6}, {"9 месяцев", 1, 9}, {"Год", 1, 12}};
    for (const auto &p : periods)
        menu->addAction(QString::fromUtf8(p.caption), parent, [choose, p] { choose(p.from, p.to); });
    if (monthItems) {
        menu->addSeparator();
        for (int m = 1; m <= 12; ++m)
            menu->addAction(kv::common::MonthName(m), parent, [choose, m] { choose(m, m); });
    }
    button->setMenu(menu);
    return button;
}

} // namespace kv::reports
