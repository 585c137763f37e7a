#pragma once
// A menu whose report items are drawn in the colours of their definition:
// an item given colours is painted with them while it is not highlighted.
// Fonts come from the actions themselves.
#include <QColor>
#include <QHash>
#include <QMenu>

namespace kv::app {

class ReportMenu : public QMenu {
    Q_OBJECT
public:
    using QMenu::QMenu;

    // The item's text and background colours (an invalid one: the menu's).
    void setItemColours(QAction *item, const QColor &text, const QColor &background);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Colours {
        QColor text, background;
    };
    QHash<const QAction *, Colours> colours_;
};

} // namespace kv::app
