/*
 * Maps values and letters to one-letter type codes and their display names, reading letters
 * trimmed and upper-cased so " c " and "C" agree.
 */
#include "TypeNames.h"

#include "StringTools.h"

#include <QStringList>

namespace kv::common {

QString TypeLetterOfValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return QStringLiteral("N");
    case QMetaType::Bool:
        return QStringLiteral("L");
    case QMetaType::QString:
        return QStringLiteral("C");
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return QStringLiteral("D");
    default:
        return QStringLiteral("U");
    }
}

QString TypeLetterByIndex(int index)
{
    static const char *const letters[4] = {"N", "C", "D", "L"};
    // Negative and too large indexes both fall back to "N".
    return QString::fromLatin1(index >= 0 && index < 4 ? letters[index] : letters[0]);
}

int TypeIndexOfLetter(const QString &letter)
{
    // The position in this list is the index returned: " sn " is read as "SN" and gives 4; an
    // unknown letter gives 0, the same as "N".
    static const QStringList letters = {"N", "C", "D", "L", "SN", "SU", "SV"};
    const qsizetype i = letters.indexOf(TrimText(letter).toUpper());
    return i < 0 ? 0 : int(i);
}

QString TypeNameOfLetter(const QString &letter)
{
    // Only the four basic letters have names; "SN", "SU" and "SV" give an empty string.
    const QString l = TrimText(letter).toUpper();
    if (l == QLatin1String("N"))
        return QStringLiteral("Цифровой");
    if (l == QLatin1String("C"))
        return QStringLiteral("Символьный");
    if (l == QLatin1String("D"))
        return QStringLiteral("Дата");
    if (l == QLatin1String("L"))
        return QStringLiteral("Логический");
    return QString();
}

} // namespace kv::common
