/*
 * Factories for runtime errors. Each one pairs a platform exception class name with a message.
 * convert and limit take the caller's message, and the others use a fixed Russian text, so every
 * failure of one kind reads the same.
 */
#include "ERuntimeError.h"

namespace kv::lang {

ERuntimeError ERuntimeError::convert(const QString &message)
{
    // The caller's message is kept as it stands, so it should already name the offending value.
    return ERuntimeError(QStringLiteral("EConvertError"), message);
}

ERuntimeError ERuntimeError::emptyValue()
{
    return ERuntimeError(QStringLiteral("EVariantError"), QStringLiteral("Значение не определено"));
}

ERuntimeError ERuntimeError::zeroDivide()
{
    return ERuntimeError(QStringLiteral("EZeroDivide"), QStringLiteral("Деление на ноль"));
}

ERuntimeError ERuntimeError::invalidOp()
{
    return ERuntimeError(QStringLiteral("EInvalidOp"), QStringLiteral("Недопустимая операция с плавающей точкой"));
}

ERuntimeError ERuntimeError::overflow()
{
    return ERuntimeError(QStringLiteral("EOverflow"), QStringLiteral("Переполнение при операции с плавающей точкой"));
}

ERuntimeError ERuntimeError::limit(const QString &message)
{
    // Same class name for every exceeded limit; only the message tells the step budget from a text
    // length.
    return ERuntimeError(QStringLiteral("ELimitError"), message);
}

} // namespace kv::lang
