#pragma once
// Numbers as report columns and the language print them: fixed-point,
// grouped by thousands, roubles and kopecks, in words.
#include <QChar>
#include <QString>

namespace kv::common {

// The system's thousands separator: the no-break space of the Russian
// locale, so a grouped number never breaks across lines in a table cell.
inline constexpr QChar kThousandsSeparator = QChar(0x00A0);

// Fixed-point text with `decimals` digits after the point (0 to 20),
// rounded half away from zero; the "." replaced by decimalChar. Width is the
// number of significant digits allowed before the point: a whole part with
// more digits switches to the exponent form (1.235E+6); a width below 1
// sets no limit. With blankIfZero a value of exactly 0 gives "".
QString FormatFixed(int width, int decimals, QChar decimalChar, bool blankIfZero, double value);

// As FormatFixed, with the whole part grouped by kThousandsSeparator.
QString FormatGrouped(int width, int decimals, QChar decimalChar, bool blankIfZero, double value);

// The value as text by kind: 0 FormatFixed with ".", 1 FormatGrouped with
// ".", 2 " 12 руб. 50 коп. " (blanks at both ends belong to it), 3 the sum
// in words with kopecks, 4 the number in words. Other kinds print as kind 0.
// With blankIfZero a value of exactly 0 gives "" for every kind.
QString FormatNumber(double value, int width, int decimals, int kind, bool blankIfZero);

// The value rounded to `decimals` places as the fixed-point text shows it.
double RoundTo(int decimals, double value);

} // namespace kv::common
