/*
 * Turns Insert and Delete key presses on a list widget into the two callbacks given at
 * construction and swallows them, so the list never handles those keys itself; every other event
 * passes on unchanged.
 */
#include "InsDelKeys.h"

#include <QKeyEvent>
#include <QWidget>

namespace kv::reports {

InsDelKeys::InsDelKeys(QWidget *list, std::function<void()> insert, std::function<void()> remove)
    : QObject(list)
    , insert_(std::move(insert))
    , remove_(std::move(remove))
{
    // Parented to the list through QObject, so the filter lives exactly as long as the list.
    list->installEventFilter(this);
}

bool InsDelKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Insert) {
            insert_();
            return true;
        }
        if (key == Qt::Key_Delete) {
            remove_();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kv::reports
