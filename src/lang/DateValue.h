#pragma once
// Dates as day numbers counted from 30.12.1899 (the fraction is the time of
// day), and their "dd.mm.yyyy" text.
#include <QDate>
#include <QString>

namespace kv::lang {

namespace DateValue {

// The day number of a calendar date (a null QDate gives the empty date).
double fromDate(const QDate &date);
// The calendar date of a day number (its whole part; negative numbers keep
// their day as the platform does: -1.5 is 29.12.1899, 12:00). Throws
// ERuntimeError for a number outside the years 1 to 9999.
QDate toDate(double day);
// "dd.mm.yyyy".
QString text(double day);
// The time of day of a day number as "hh:mm:ss".
QString timeText(double day);
// Reads "d.m.yyyy" (blanks ignored, a two-digit year lands in 1950..2049).
// False when the text is no valid date.
bool parse(const QString &text, double &day);

} // namespace DateValue

} // namespace kv::lang
