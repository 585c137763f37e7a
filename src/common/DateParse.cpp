/*
 * Reads typed dates by splitting the text on dots into exactly three groups and taking only the
 * digits of each; a short year is placed near today's year. ParseDateLenient adds the blank text
 * and the YYYYMM form on top of that and falls back to today for anything it cannot read.
 * IsBlankDateText looks only at the digit positions of the "  .  .    " layout.
 */
#include "DateParse.h"

#include "StringTools.h"

#include <QStringList>
#include <algorithm>

namespace kv::common {

namespace {

// The digits of one group; false when there are none or more than four.
bool GroupValue(const QString &group, int &value, int &digits)
{
    value = 0;
    digits = 0;
    for (QChar c : group) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            continue;
        // A fifth digit rejects the group, which also keeps the value at or below 9999.
        if (++digits > 4)
            return false;
        value = value * 10 + c.digitValue();
    }
    return digits > 0;
}

// A two-digit year within 50 years of today's: "05" is 2005, "99" 1999.
int ExpandYear(int year, int today)
{
    // With today 2024: "99" makes 2099, which is above 2074, so it becomes 1999; "05" makes 2005
    // and stays.
    int full = today / 100 * 100 + year;
    if (full > today + 50)
        full -= 100;
    else if (full <= today - 50)
        full += 100;
    return full;
}

} // namespace

QDate ReadDateText(const QString &text, const QDate &today)
{
    const QStringList groups = text.split(QLatin1Char('.'));
    if (groups.size() != 3)
        return QDate();
    int day, month, year, digits;
    if (!GroupValue(groups[0], day, digits) || !GroupValue(groups[1], month, digits)
        || !GroupValue(groups[2], year, digits))
        return QDate();
    // digits comes from the last call, the year group: "0005" has four digits and stays year 5.
    if (digits <= 2)
        year = ExpandYear(year, today.isValid() ? today.year() : 2000);
    if (year < 1)
        return QDate();
    return QDate(year, month, day); // invalid when the day or month does not exist
}

bool IsValidDateText(const QString &text)
{
    return ReadDateText(text).isValid();
}

QDate ParseDateLenient(const QString &text, const QDate &today)
{
    const QString t = TrimText(text);
    // The untrimmed text is tested because "  .  .    " trims to "..", which is not empty.
    if (t.isEmpty() || IsBlankDateText(text))
        return today;
    const bool allDigits
        = std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    // "200503" gives 1 March 2005; "200513" is no valid date and falls through to ReadDateText,
    // which finds no dots and returns an invalid date, so the result is today.
    if (t.size() == 6 && allDigits) {
        const QDate first(t.left(4).toInt(), t.mid(4, 2).toInt(), 1);
        if (first.isValid() && first.year() >= 1)
            return first;
    }
    const QDate date = ReadDateText(t, today);
    return date.isValid() ? date : today;
}

bool IsBlankDateText(const QString &text)
{
    // These are the digit positions of dd.mm.yyyy; the dots at 2 and 5 are not checked, and a
    // shorter or empty text counts as blank.
    for (int i : {0, 1, 3, 4, 6, 7, 8, 9}) {
        if (i < text.size() && text[i] != QLatin1Char(' '))
            return false;
    }
    return true;
}

QString BlankDateToEmpty(const QString &text)
{
    return IsBlankDateText(text) ? QString() : text;
}

} // namespace kv::common
