#pragma once
// Messages of the analyzer used in more than one place.
#include <QString>

namespace kv::lang::Msg {

inline QString expressionError()
{
    return QStringLiteral("Ошибка в выражении");
}
inline QString ifMismatch()
{
    return QStringLiteral("Несоответствие If..Else..EndIf");
}
inline QString caseMismatch()
{
    return QStringLiteral("Несоответствие Do Case....EndCase");
}
inline QString forMismatch()
{
    return QStringLiteral("Ошибка в операторе For..to..[step]");
}

} // namespace kv::lang::Msg
