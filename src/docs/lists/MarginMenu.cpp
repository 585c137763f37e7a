#include "MarginMenu.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>

namespace kv::docs {

MarginMenu::MarginMenu(const QString &marginCaption, QWidget *parent)
    : QMenu(parent)
    , marginCaption_(marginCaption)
{
    // The items stand right of the painted margin.
    setContentsMargins(kMarginWidth, 0, 0, 0);
}

void MarginMenu::paintEvent(QPaintEvent *event)
{
    QMenu::paintEvent(event);
    QPainter p(this);
    const QRect margin(0, 0, kMarginWidth, height());
    QLinearGradient gradient(margin.topLeft(), margin.bottomLeft());
    gradient.setColorAt(0, QColor(0, 64, 0));
    gradient.setColorAt(1, QColor(64, 192, 64));
    p.fillRect(margin, gradient);

    QFont font(QStringLiteral("Courier New"), 10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    // Read from bottom to top, starting near the menu's lower edge.
    p.translate(0, height());
    p.rotate(-90);
    p.drawText(QRect(4, 0, height() - 8, kMarginWidth), Qt::AlignLeft | Qt::AlignVCenter, marginCaption_);
}

} // namespace kv::docs
