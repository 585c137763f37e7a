#pragma once
// Dates as Russian text: the numbered formats of reports and the language,
// month and weekday names, ranges, parts of dates and month lengths.
// An invalid date or the no-date value (31.12.1899) prints as "".
#include <QDate>
#include <QString>

namespace kv::common {

// The date by kind (dd, mm two digits, yyyy four, yy the last two, d the
// day without leading zero, Ммм the month abbreviation):
//  0 dd.mm.yyyy                    9 Ммм-yy
//  1 Среда, 05 января 2005 года   10 yy-Ммм
//  2 dd месяца yyyy года          11 yyyy-mm
//  3 dd.mm.yy                     12 mm-yyyy
//  4 yyyy-mm-dd                   13 "05" января 2005 года
//  5 d-Ммм-yy                     14 FormatDateShort kind 1
//  6 dd/mm/yyyy                   15 FormatDateShort kind 2
//  7 Январь 2005 года             16 FormatDateShort kind 3
//  8 2005 Январь                  other ""
QString FormatDate(int kind, const QDate &date);

// 0 dd.mm.yyyy; 1 the same without the day's leading zero; 2 «05 января
// 2005»; 3 «5 января 2005»; other kinds "".
QString FormatDateShort(int kind, const QDate &date);

// [two-digit day and a blank] genitive month, a blank, the year [" года"].
QString DateWithMonthWord(bool withDay, bool withYearWord, const QDate &date);

// Year first: «2005 Январь»; else «Январь 2005 года».
QString MonthYearWord(bool yearFirst, const QDate &date);

// «Понедельник» ... «Воскресенье».
QString WeekdayName(const QDate &date);

// 1 for Monday up to 7 for Sunday; 0 for an invalid date.
int WeekdayNumber(const QDate &date);

// The nominative month name «Январь» ... «Декабрь»; "" outside 1-12.
QString MonthName(int month);

// The genitive month name «января» ... «декабря»; "" outside 1-12.
QString MonthNameGenitive(int month);

// The three-letter abbreviation «Янв» ... «Дек»; "" outside 1-12.
QString MonthAbbreviation(int month);

// «01.01.2005 - 31.03.2005»; one date alone when both are equal.
QString DateRangeText(const QDate &first, const QDate &last);

// Year, month or day for the selector "y", "m" or "d" (either case); 0 for
// any other selector or an invalid date.
int DatePart(const QString &selector, const QDate &date);

// 28 to 31 (Gregorian leap years); 0 for a month outside 1-12.
int DaysInMonth(int month, int year);

// The date of the month's last day; invalid for a month outside 1-12.
QDate LastDayOfMonth(int month, int year);

} // namespace kv::common
