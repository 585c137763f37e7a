#pragma once
// Enter in a field moves on to the next field, as Tab does, in the forms of
// the program; the focus stays inside the form even when it is a child
// window of the main window's area. Ctrl+Enter may stand for the form's
// "save" command. Fields that use Enter themselves (a multi-line editor, an
// open list) keep it: only the key presses they pass on reach the form.
#include <QObject>
#include <functional>

class QWidget;

namespace kv::common {

class EnterMovesFocus : public QObject {
public:
    // Installs itself on `form`, which owns it.
    explicit EnterMovesFocus(QWidget *form, std::function<void()> ctrlEnter = {});

    // Gives the focus to the next control inside `form` that takes Tab.
    static void focusNextInside(QWidget *form);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *form_;
    std::function<void()> ctrlEnter_;
};

} // namespace kv::common
