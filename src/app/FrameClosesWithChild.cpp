#include "FrameClosesWithChild.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

namespace kv::app {

FrameClosesWithChild::FrameClosesWithChild(QMdiSubWindow *frame)
    : QObject(frame)
    , frame_(frame)
{
}

void FrameClosesWithChild::attach(QMdiSubWindow *frame)
{
    if (!frame || !frame->widget())
        return;
    frame->widget()->installEventFilter(new FrameClosesWithChild(frame));
}

bool FrameClosesWithChild::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Close)
        return QObject::eventFilter(watched, event);
    // Whether the child agreed to close is known only after its own close
    // handling: look once it is done. A frame closed by its own close box
    // is hidden by then, and a child that refused is still shown.
    QPointer<QWidget> child = qobject_cast<QWidget *>(watched);
    QPointer<QMdiSubWindow> frame = frame_;
    QTimer::singleShot(0, frame_, [frame, child] {
        if (!frame || !frame->isVisible() || (child && !child->isHidden()))
            return;
        if (child && frame->widget() == child) {
            // Taken out so that closing the frame does not close it again;
            // no longer the frame's child, it is freed here.
            frame->setWidget(nullptr);
            child->deleteLater();
        }
        frame->close();
    });
    return QObject::eventFilter(watched, event);
}

} // namespace kv::app
