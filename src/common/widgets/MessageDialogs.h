#pragma once
// The messages every window shows: warnings, errors, information and
// questions as balloons pointing at a control (or centred on the main
// window), with the sounds the settings record names, and the check of a
// date entry field. All are modal: they return once a button is pressed.
#include "MessageButtons.h"

#include <QString>

class QWidget;
class QLineEdit;

namespace kv::common {

// The balloon's tail tip stands at the anchor's top-left corner moved
// right by dx and up by dy.
inline constexpr int kBalloonDx = 20;
inline constexpr int kBalloonDy = 2;

bool ShowWarning(QWidget *anchor, const QString &message, int dx = kBalloonDx, int dy = kBalloonDy);
bool ShowInfo(QWidget *anchor, const QString &message, int dx = kBalloonDx, int dy = kBalloonDy);
// Without sound: a plain balloon (no icon) whose tail is at 20 right and
// 2 up of the anchor's corner, whatever the offsets.
bool ShowError(
    QWidget *anchor, const QString &message, bool withSound = true, int dx = kBalloonDx, int dy = kBalloonDy);
// True when "Да" was chosen.
bool AskYesNo(QWidget *anchor, const QString &question, int dx = kBalloonDx, int dy = kBalloonDy);
// Yes, No or Cancel; no sound.
MsgButton AskYesNoCancel(QWidget *anchor, const QString &question, int dx = kBalloonDx, int dy = kBalloonDy);
// True when the field's text is a blank date or a valid one; otherwise an
// error balloon at the field ("Дата задана неверно !!!" by default).
bool CheckDateEdit(QLineEdit *field, const QString &message = QString());

} // namespace kv::common
