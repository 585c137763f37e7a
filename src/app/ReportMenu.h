#pragma once
// A menu whose report items are drawn in the colours of their definition:
// an action carrying the properties "kvText" and "kvBack" (QColor) is
// painted with them while it is not highlighted. Fonts come from the
// actions themselves.
#include <QMenu>

namespace kv::app {

class ReportMenu : public QMenu {
    Q_OBJECT
public:
    using QMenu::QMenu;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kv::app
