#pragma once
// A child window that closes itself ("Закрыть", Esc, after saving) would
// leave its frame in the work area, empty, with its tab. Watching the child
// closes the frame too once the child has closed.
#include <QObject>

class QMdiSubWindow;

namespace kv::app {

class FrameClosesWithChild : public QObject {
public:
    // Watches the frame's widget; the watcher lives as long as the frame.
    static void attach(QMdiSubWindow *frame);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FrameClosesWithChild(QMdiSubWindow *frame);
    QMdiSubWindow *frame_;
};

} // namespace kv::app
