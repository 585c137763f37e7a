/*
 * Filters key presses on one form, turning Enter into a focus step and Ctrl+Enter into the given
 * callback.
 */
#include "EnterMovesFocus.h"

#include <QKeyEvent>
#include <QWidget>

namespace kv::common {

EnterMovesFocus::EnterMovesFocus(QWidget *form, std::function<void()> ctrlEnter)
    : QObject(form)
    , form_(form)
    , ctrlEnter_(std::move(ctrlEnter))
{
    // Only events sent to the form itself reach the filter, so a field that accepts Enter never
    // passes it on to here.
    form->installEventFilter(this);
}

void EnterMovesFocus::focusNextInside(QWidget *form)
{
    QWidget *from = form->focusWidget();
    if (!from)
        from = form;
    QWidget *w = from->nextInFocusChain();
    // The focus chain is the whole main window's: stay inside the form.
    for (int guard = 0; w && w != from && guard < 10000; ++guard, w = w->nextInFocusChain()) {
        if (w != form && form->isAncestorOf(w) && w->isEnabled() && w->isVisible()
            && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool EnterMovesFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != form_ || event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // Without a callback, Ctrl+Enter moves the focus like plain Enter.
    if ((key->modifiers() & Qt::ControlModifier) && ctrlEnter_) {
        ctrlEnter_();
        return true;
    }
    focusNextInside(form_);
    // The press is consumed either way, so the form's own key handling never sees it.
    return true;
}

} // namespace kv::common
