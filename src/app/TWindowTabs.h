#pragma once
// The strip of tabs at the bottom of the main window: one tab per child
// window, its text and hint the child's caption. A click shows the child,
// the popup menu restores, minimises, maximises or closes the active one.
// Tab shape, soft corners, colours and the bold current tab come from the
// settings; every tab is as wide as the width rule gives.
#include "TabStripLook.h"

#include <QPointer>
#include <QWidget>
#include <vector>

class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QAction;

namespace kv::app {

class TWindowTabs : public QWidget {
    Q_OBJECT
public:
    explicit TWindowTabs(QMdiArea *area, QWidget *parent = nullptr);

    void setLook(const TabStripLook &look);
    const TabStripLook &look() const { return look_; }

    int count() const { return int(tabs_.size()); }
    QString tabText(int index) const;
    int currentIndex() const;
    QMdiSubWindow *window(int index) const;
    int tabWidth() const;
    QRect tabRect(int index) const;
    // Brings the tabs in line with the area's children (new ones get a
    // tab, closed ones lose theirs, captions refreshed).
    void sync();
    void selectTab(int index);

    // The popup menu for the active child, its items enabled by its state.
    QMenu *popupMenu();
    QAction *actRestore, *actMinimize, *actMaximize, *actClose;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updatePopup();
    int tabAt(const QPoint &pos) const;

    QMdiArea *area_;
    struct Tab {
        QPointer<QMdiSubWindow> window;
        QString text;
    };
    std::vector<Tab> tabs_;
    TabStripLook look_;
    QMenu *popup_;
};

} // namespace kv::app
