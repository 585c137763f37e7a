#pragma once
// Reading dates typed into date boxes and kept in texts ("dd.mm.yyyy"), and
// the blank date text of an empty date box.
#include <QDate>
#include <QString>

namespace kv::common {

// The text of an empty date box: blanks where the digits go.
inline constexpr const char *kBlankDateText = "  .  .    ";

// The date of a "dd.mm.yyyy" text: three digit groups separated by "." in
// the order day, month, year (other characters skipped). A year of one or two
// digits is taken within 50 years of `today`. Invalid when a group is
// missing or empty, there are more than three, or the date does not exist.
QDate ReadDateText(const QString &text, const QDate &today = QDate::currentDate());

// True when the text holds a valid date as ReadDateText reads it.
bool IsValidDateText(const QString &text);

// A blank text or "  .  .    " gives today; a six-digit text YYYYMM the
// first of that month; a valid dd.mm.yyyy text that date; anything else
// today.
QDate ParseDateLenient(const QString &text, const QDate &today = QDate::currentDate());

// True when the characters 1-2, 4-5 and 7-10 of the text are all blanks
// (characters past the end count as blanks).
bool IsBlankDateText(const QString &text);

// "" for a blank date text, else the text.
QString BlankDateToEmpty(const QString &text);

} // namespace kv::common
