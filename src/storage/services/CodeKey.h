#pragma once
// The code of an organisation or a bank as the tags "str(COD,5)" hold it:
// right-aligned in 5 characters.
#include <QString>

namespace kv::storage {

inline QString CodeKey(qint64 code)
{
    return QString::number(code).rightJustified(5, QLatin1Char(' '));
}

} // namespace kv::storage
