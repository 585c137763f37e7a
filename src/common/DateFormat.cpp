/*
 * Builds Russian date texts from three name tables and small padding helpers. FormatDate
 * dispatches its numbered kinds, and several kinds hand off to FormatDateShort, DateWithMonthWord
 * or MonthYearWord, so a change in one of those shows up under several kinds. Every text builder
 * checks IsNoDate first, so an invalid date or 31.12.1899 gives "". DatePart, DaysInMonth and
 * LastDayOfMonth stand apart and only reject invalid dates or months.
 */
#include "DateFormat.h"

#include "DayNumber.h"
#include "StringTools.h"

namespace kv::common {

namespace {

// Indexed by month through FromTable, so entry 0 is month 1.
const char *const kMonths[12] = {
    "Январь",
    "Февраль",
    "Март",
    "Апрель",
    "Май",
    "Июнь",
    "Июль",
    "Август",
    "Сентябрь",
    "Октябрь",
    "Ноябрь",
    "Декабрь",
};
const char *const kMonthsGenitive[12] = {
    "января",
    "февраля",
    "марта",
    "апреля",
    "мая",
    "июня",
    "июля",
    "августа",
    "сентября",
    "октября",
    "ноября",
    "декабря",
};
// Sunday first, as the weekday index of the calendar counts.
const char *const kWeekdays[7] = {
    "Воскресенье",
    "Понедельник",
    "Вторник",
    "Среда",
    "Четверг",
    "Пятница",
    "Суббота",
};

// The index is 1-based; anything outside 1..count gives "" instead of reading past the table.
QString FromTable(const char *const *table, int count, int index)
{
    return index >= 1 && index <= count ? QString::fromUtf8(table[index - 1]) : QString();
}

QString Two(int n)
{
    return PadLeftZeros(n, 2);
}

QString Year4(const QDate &d)
{
    return PadLeftZeros(d.year(), 4);
}

QString Year2(const QDate &d)
{
    // Only the last two digits are kept: 2005 gives 5, which Two pads, as in "05".
    return Two(d.year() % 100);
}

QString YearWord()
{
    return QStringLiteral(" года");
}

} // namespace

QString MonthName(int month)
{
    return FromTable(kMonths, 12, month);
}

QString MonthNameGenitive(int month)
{
    return FromTable(kMonthsGenitive, 12, month);
}

QString MonthAbbreviation(int month)
{
    // The first three letters of the nominative name, "Январь" giving "Янв"; an out-of-range month
    // gives "" because MonthName does.
    return MonthName(month).left(3);
}

QString WeekdayName(const QDate &date)
{
    // Qt counts 1 for Monday up to 7 for Sunday, while the table starts with Sunday: % 7 turns
    // Sunday's 7 into 0, and +1 makes it index 1, "Воскресенье"; Monday's 1 becomes index 2,
    // "Понедельник".
    return date.isValid() ? FromTable(kWeekdays, 7, date.dayOfWeek() % 7 + 1) : QString();
}

int WeekdayNumber(const QDate &date)
{
    // Keeps Qt's numbering, with Monday as 1, unlike the Sunday-first table above.
    return date.isValid() ? date.dayOfWeek() : 0;
}

// For 5 January 2005 with both flags set, this gives "05 января 2005 года".
QString DateWithMonthWord(bool withDay, bool withYearWord, const QDate &date)
{
    if (IsNoDate(date))
        return QString();
    QString out;
    if (withDay)
        out = Two(date.day()) + QLatin1Char(' ');
    out += MonthNameGenitive(date.month()) + QLatin1Char(' ') + Year4(date);
    if (withYearWord)
        out += YearWord();
    return out;
}

QString MonthYearWord(bool yearFirst, const QDate &date)
{
    if (IsNoDate(date))
        return QString();
    if (yearFirst)
        return Year4(date) + QLatin1Char(' ') + MonthName(date.month());
    return MonthName(date.month()) + QLatin1Char(' ') + Year4(date) + YearWord();
}

QString FormatDateShort(int kind, const QDate &date)
{
    if (IsNoDate(date))
        return QString();
    switch (kind) {
    case 0:
        return Two(date.day()) + QLatin1Char('.') + Two(date.month()) + QLatin1Char('.') + Year4(date);
    case 1:
        return QString::number(date.day()) + QLatin1Char('.') + Two(date.month()) + QLatin1Char('.') + Year4(date);
    case 2:
        return DateWithMonthWord(true, false, date);
    case 3:
        // The day keeps no leading zero, and the month word follows it: "5 января 2005".
        return QString::number(date.day()) + QLatin1Char(' ') + DateWithMonthWord(false, false, date);
    default:
        return QString();
    }
}

QString FormatDate(int kind, const QDate &date)
{
    if (IsNoDate(date))
        return QString();
    // These parts are computed for every kind, even kinds that never use them.
    const QString dd = Two(date.day());
    const QString mm = Two(date.month());
    const QString abbr = MonthAbbreviation(date.month());
    const QChar dash = QLatin1Char('-');
    switch (kind) {
    case 0:
        return FormatDateShort(0, date);
    case 1:
        // Gives "Среда, 05 января 2005 года".
        return WeekdayName(date) + QStringLiteral(", ") + DateWithMonthWord(true, true, date);
    case 2:
        return DateWithMonthWord(true, true, date);
    case 3:
        return dd + QLatin1Char('.') + mm + QLatin1Char('.') + Year2(date);
    case 4:
        return Year4(date) + dash + mm + dash + dd;
    case 5:
        // Gives "5-Янв-05".
        return QString::number(date.day()) + dash + abbr + dash + Year2(date);
    case 6:
        return dd + QLatin1Char('/') + mm + QLatin1Char('/') + Year4(date);
    case 7:
        return MonthYearWord(false, date);
    case 8:
        return MonthYearWord(true, date);
    case 9:
        return abbr + dash + Year2(date);
    case 10:
        return Year2(date) + dash + abbr;
    case 11:
        return Year4(date) + dash + mm;
    case 12:
        return mm + dash + Year4(date);
    case 13:
        // The day in quotes before the month word: "\"05\" января 2005 года".
        return QLatin1Char('"') + dd + QStringLiteral("\" ") + DateWithMonthWord(false, true, date);
    case 14:
    case 15:
    case 16:
        // Kinds 14, 15 and 16 become FormatDateShort kinds 1, 2 and 3.
        return FormatDateShort(kind - 13, date);
    default:
        return QString();
    }
}

QString DateRangeText(const QDate &first, const QDate &last)
{
    // When both dates are equal, the date is printed once; when only one side is a no-date, that
    // side prints as "" around the " - ".
    if (first == last)
        return FormatDate(0, first);
    return FormatDate(0, first) + QStringLiteral(" - ") + FormatDate(0, last);
}

int DatePart(const QString &selector, const QDate &date)
{
    if (!date.isValid())
        return 0;
    // The selector is compared in lower case, so "Y" works like "y"; longer selectors such as "yy"
    // give 0.
    const QString s = selector.toLower();
    if (s == QLatin1String("y"))
        return date.year();
    if (s == QLatin1String("m"))
        return date.month();
    if (s == QLatin1String("d"))
        return date.day();
    return 0;
}

int DaysInMonth(int month, int year)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    // Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

QDate LastDayOfMonth(int month, int year)
{
    const int days = DaysInMonth(month, year);
    // A count of 0 marks a month outside 1-12, which gives an invalid date.
    return days ? QDate(year, month, days) : QDate();
}

} // namespace kv::common
