/*
 * Builds analyzer errors that all carry the class name "ESyntaxError". format is static, so the
 * same text can be made without throwing.
 */
#include "ESyntaxError.h"

namespace kv::lang {

ESyntaxError::ESyntaxError(const QString &code, const QString &context, int line, const QString &fault)
    : ELangError(QStringLiteral("ESyntaxError"), format(code, context, line, fault))
{
}

ESyntaxError::ESyntaxError(const QString &fullMessage)
    : ELangError(QStringLiteral("ESyntaxError"), fullMessage)
{
}

QString ESyntaxError::format(const QString &code, const QString &context, int line, const QString &fault)
{
    return code + QLatin1Char(' ') + context + QStringLiteral(" .Строка ") + QString::number(line)
        + QStringLiteral(", ") + fault;
}

} // namespace kv::lang
