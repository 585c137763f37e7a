/*
 * Wraps TfRgnDialog into one call per kind of message. Each call plays its sound (or beeps), runs
 * a balloon with a fixed set of buttons and turns the pressed button into its result.
 * CheckDateEdit accepts a date field or shows an error balloon at it.
 */
#include "MessageDialogs.h"

#include "DateParse.h"
#include "DialogSounds.h"
#include "MessageContext.h"
#include "TfRgnDialog.h"

#include <QApplication>
#include <QLineEdit>

#include <algorithm>

namespace kv::common {

namespace {
MsgButton runBalloon(MsgKind kind, const QString &text, int buttons, QWidget *anchor, int dx, int dy)
{
    // The balloon lives on the stack and is destroyed as soon as run() returns.
    TfRgnDialog balloon(kind, text, buttons, anchor, dx, dy);
    return balloon.run();
}
} // namespace

bool ShowWarning(QWidget *anchor, const QString &message, int dx, int dy)
{
    MessageContext::playDialogSound(DialogSound::Warning);
    runBalloon(MsgKind::Warning, message, int(MsgButton::Ok), anchor, dx, dy);
    // True whichever way the balloon was closed.
    return true;
}

bool ShowInfo(QWidget *anchor, const QString &message, int dx, int dy)
{
    QApplication::beep();
    runBalloon(MsgKind::Information, message, int(MsgButton::Ok), anchor, dx, dy);
    return true;
}

bool ShowError(QWidget *anchor, const QString &message, bool withSound, int dx, int dy)
{
    if (withSound) {
        MessageContext::playDialogSound(DialogSound::Error);
        runBalloon(MsgKind::Error, message, int(MsgButton::Ok), anchor, dx, dy);
    } else {
        // MsgKind::Plain has no default text of its own, so an empty message takes the error's
        // text here.
        runBalloon(MsgKind::Plain, message.isEmpty() ? DefaultMessageText(MsgKind::Error) : message, int(MsgButton::Ok),
            anchor, 20, 2);
    }
    return true;
}

bool AskYesNo(QWidget *anchor, const QString &question, int dx, int dy)
{
    MessageContext::playDialogSound(DialogSound::Question);
    // Esc or closing the window gives No, the cancel button of Yes | No, so only a real "Да"
    // returns true.
    return runBalloon(MsgKind::Question, question, MsgButton::Yes | MsgButton::No, anchor, dx, dy) == MsgButton::Yes;
}

MsgButton AskYesNoCancel(QWidget *anchor, const QString &question, int dx, int dy)
{
    // Closing the balloon without a button gives Cancel.
    return runBalloon(MsgKind::Question, question, MsgButton::Yes | MsgButton::No | MsgButton::Cancel, anchor, dx, dy);
}

bool CheckDateEdit(QLineEdit *field, const QString &message)
{
    if (!field)
        return true;
    const QString text = field->text();
    // A masked box gives ".." for an empty date: no digit means blank.
    const bool noDigits = std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    // A text with digits passes only when it is a blank date or reads as a valid date.
    if (noDigits || IsBlankDateText(text) || ReadDateText(text).isValid())
        return true;
    ShowError(field, message.isEmpty() ? QStringLiteral("Дата задана неверно !!!") : message);
    return false;
}

} // namespace kv::common
