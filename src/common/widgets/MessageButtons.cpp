/*
 * Provides the Russian captions of the message buttons, their left-to-right order and the buttons
 * Enter and Esc press. A set of buttons is an int of bit flags. ButtonsInOrder walks a fixed order
 * table, and DefaultButton and CancelButton try their preferred buttons before falling back on
 * that ordered list.
 */
#include "MessageButtons.h"

namespace kv::common {

namespace {
// The left-to-right order, independent of the bit values. Bits missing from this table are dropped
// by ButtonsInOrder.
constexpr MsgButton kOrder[] = {MsgButton::Yes, MsgButton::No, MsgButton::Ok, MsgButton::Cancel, MsgButton::Abort,
    MsgButton::Retry, MsgButton::Ignore, MsgButton::All, MsgButton::NoToAll, MsgButton::YesToAll, MsgButton::Help};
}

QString ButtonCaption(MsgButton button)
{
    switch (button) {
    case MsgButton::Yes:
        return QStringLiteral("Да");
    case MsgButton::No:
        return QStringLiteral("Нет");
    case MsgButton::Ok:
        return QStringLiteral("OK");
    case MsgButton::Cancel:
        return QStringLiteral("Отмена");
    case MsgButton::Abort:
        return QStringLiteral("Прервать");
    case MsgButton::Retry:
        return QStringLiteral("Повторить");
    case MsgButton::Ignore:
        return QStringLiteral("Пропустить");
    case MsgButton::All:
        return QStringLiteral("Все");
    case MsgButton::NoToAll:
        return QStringLiteral("Нет для всех");
    case MsgButton::YesToAll:
        return QStringLiteral("Да для всех");
    case MsgButton::Help:
        return QStringLiteral("Справка");
    case MsgButton::None:
        break;
    }
    // None and any value outside the enum give an empty caption.
    return QString();
}

std::vector<MsgButton> ButtonsInOrder(int buttons)
{
    std::vector<MsgButton> out;
    // Example: Yes | Cancel | Help (1 + 8 + 1024 = 1033) gives Yes, Cancel, Help.
    for (MsgButton b : kOrder)
        if (buttons & int(b))
            out.push_back(b);
    return out;
}

MsgButton DefaultButton(int buttons)
{
    for (MsgButton b : {MsgButton::Ok, MsgButton::Yes})
        if (buttons & int(b))
            return b;
    // Without Ok or Yes the leftmost button is the default; an empty set gives None.
    const auto all = ButtonsInOrder(buttons);
    return all.empty() ? MsgButton::None : all.front();
}

MsgButton CancelButton(int buttons)
{
    for (MsgButton b : {MsgButton::Cancel, MsgButton::No, MsgButton::Ok})
        if (buttons & int(b))
            return b;
    // Help never closes the balloon, so Esc must not land on it.
    auto all = ButtonsInOrder(buttons & ~int(MsgButton::Help));
    // Example: Retry | Ignore | Help gives Ignore; Help alone gives None.
    return all.empty() ? MsgButton::None : all.back();
}

QString DefaultMessageText(MsgKind kind)
{
    switch (kind) {
    case MsgKind::Warning:
        return QStringLiteral("Предупреждение !!!");
    case MsgKind::Information:
        return QStringLiteral("Информация !!!");
    case MsgKind::Error:
        return QStringLiteral("Ошибка !!!");
    case MsgKind::Question:
    case MsgKind::Plain:
        break;
    }
    // Questions and plain messages have no default text, so an empty text stays empty.
    return QString();
}

} // namespace kv::common
