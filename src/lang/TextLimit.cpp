/*
 * Holds one process-wide maximum text length, 64 Mi characters by default, which setMaximum
 * changes for every caller.
 */
#include "TextLimit.h"

#include "ERuntimeError.h"

namespace kv::lang::TextLimit {

namespace {
qsizetype g_maximum = qsizetype(64) * 1024 * 1024;
}

qsizetype maximum()
{
    return g_maximum;
}

void setMaximum(qsizetype characters)
{
    g_maximum = characters;
}

void check(qint64 length)
{
    // A negative length, such as one from an overflowed sum, is refused too.
    if (length > qint64(g_maximum) || length < 0)
        throw ERuntimeError::limit(QStringLiteral("Строка длиннее %1 символов").arg(g_maximum));
}

} // namespace kv::lang::TextLimit
