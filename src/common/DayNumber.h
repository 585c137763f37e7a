#pragma once
// Dates as floating day numbers, the form the language keeps them in: day 0
// is 30.12.1899, the fraction is the time of day. Day 1, 31.12.1899, is the
// no-date value: it stands for the absence of a date.
#include <QDate>
#include <QDateTime>

namespace kv::common {

// 31.12.1899.
QDate NoDate();

// True for an invalid date and for 31.12.1899.
bool IsNoDate(const QDate &date);

// The day number of a date; an invalid date gives 1 (the no-date value).
double DayNumberOfDate(const QDate &date);

// The day number of a date and time, the time as the fraction.
double DayNumberOfDateTime(const QDateTime &dateTime);

// The date of a day number; the fraction (the time) is dropped. NaN and
// numbers outside the calendar give an invalid date.
QDate DateOfDayNumber(double dayNumber);

} // namespace kv::common
