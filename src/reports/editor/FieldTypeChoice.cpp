/*
 * Maps the type box's entries to the stored type letters. Entry i stands for kLetters[i], in the
 * same order as captions(). Output fields have a fifth entry, for G, that sum fields lack.
 */
#include "FieldTypeChoice.h"

#include "DateFormat.h"

namespace kv::reports {

namespace {
const char *const kLetters[] = {"N", "C", "D", "L", "G"};
}

QStringList FieldTypeChoice::captions(bool outputFields)
{
    QStringList c {
        QStringLiteral("Цифровой"), QStringLiteral("Символьный"), QStringLiteral("Дата"), QStringLiteral("Логический")};
    if (outputFields)
        c << QStringLiteral("Гипертекст");
    return c;
}

int FieldTypeChoice::indexOf(const QString &type, bool outputFields)
{
    const QString t = type.trimmed().toUpper();
    // Sum fields check only the first four letters, so a stored G in a sum field shows no entry.
    const int count = outputFields ? 5 : 4;
    for (int i = 0; i < count; ++i)
        if (t == QLatin1String(kLetters[i]))
            return i;
    return -1;
}

QString FieldTypeChoice::letterAt(int index)
{
    // Accepts all five entries whichever list is shown; any other index gives an empty string.
    return index >= 0 && index < 5 ? QString::fromLatin1(kLetters[index]) : QString();
}

void FieldTypeChoice::choose(InfoColumn &field, int index)
{
    const QString letter = letterAt(index);
    // An index with no letter, such as -1 from an empty box, leaves the field unchanged.
    if (letter.isEmpty())
        return;
    field.type = letter;
    // Choosing "Дата" on an N field of length 12 with 2 decimals gives D, length 8, decimals 0 and
    // format 0. A numeric field keeps its decimals.
    field.len = letter == QLatin1String("D") ? 8 : letter == QLatin1String("L") ? 1 : 10;
    if (letter != QLatin1String("N"))
        field.dec = 0;
    field.format = 0;
}

bool FieldTypeChoice::isRichInsert(const QString &type)
{
    return type.trimmed().toUpper() == QLatin1String("G");
}

bool FieldTypeChoice::isNumber(const QString &type)
{
    return type.trimmed().toUpper() == QLatin1String("N");
}

QStringList FieldTypeChoice::formats(const QString &type, const QDate &today)
{
    const QString t = type.trimmed().toUpper();
    if (t == QLatin1String("C"))
        return {QStringLiteral("Как есть"), QStringLiteral("Только заглавные"), QStringLiteral("Только строчные"),
            QStringLiteral("Первая - заглавныя, далее - строчные")};
    if (t == QLatin1String("N"))
        return {QStringLiteral("Стандартный"), QStringLiteral("С разделителем 999 999 999.99"),
            QStringLiteral("Денежный (999999 руб. 99 копеек)"), QStringLiteral("Сумма прописью"),
            QStringLiteral("Цифра прописью")};
    if (t == QLatin1String("D")) {
        QStringList out;
        // Fourteen date kinds, 0 to 13, each shown as today's date in that form.
        for (int kind = 0; kind <= 13; ++kind)
            out << kv::common::FormatDate(kind, today);
        return out;
    }
    if (t == QLatin1String("SN") || t == QLatin1String("SU") || t == QLatin1String("SV"))
        return {QStringLiteral("Вертикально: воп, наименование, сумма"), QStringLiteral("Горизонтально: вид оплаты")};
    // Types with no formats, such as L and G, give an empty list.
    return {};
}

} // namespace kv::reports
