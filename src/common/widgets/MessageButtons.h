#pragma once
// Kinds of messages and the buttons a balloon may carry: their captions,
// their order from left to right, and which of them Enter and Esc press.
#include <QString>
#include <vector>

namespace kv::common {

enum class MsgKind { Warning, Error, Information, Question, Plain };

// Bit values, so that a set of buttons is one int.
enum class MsgButton {
    None = 0,
    Yes = 1 << 0,
    No = 1 << 1,
    Ok = 1 << 2,
    Cancel = 1 << 3,
    Abort = 1 << 4,
    Retry = 1 << 5,
    Ignore = 1 << 6,
    All = 1 << 7,
    NoToAll = 1 << 8,
    YesToAll = 1 << 9,
    Help = 1 << 10,
};

inline int operator|(MsgButton a, MsgButton b)
{
    return int(a) | int(b);
}
inline int operator|(int a, MsgButton b)
{
    return a | int(b);
}

QString ButtonCaption(MsgButton button);
// The buttons of the set, left to right.
std::vector<MsgButton> ButtonsInOrder(int buttons);
// Enter: OK when present, else Yes, else the first button.
MsgButton DefaultButton(int buttons);
// Esc: Cancel when present, else No, else OK, else the last button.
MsgButton CancelButton(int buttons);
// The text shown for a message given without one.
QString DefaultMessageText(MsgKind kind);

} // namespace kv::common
