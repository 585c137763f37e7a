#pragma once
// Loose readers of numbers typed by users or kept in texts: they never fail,
// they take what digits they find.
#include <QString>

namespace kv::common {

// The integer formed by the text's digits (blanks trimmed, other characters
// skipped); a "-" counts only as the first character. An empty text or a
// lone "-" gives 0. Values beyond the int range stop at its limits.
int DigitsToInt(const QString &text);

// A number read loosely from the trimmed text: digits before the first ","
// or "." form the whole part, the digits after any separator the fraction;
// every "-" anywhere flips the sign; other characters are skipped; no digits
// give 0. "-1-2,5" gives 12.5, "1.2.3" gives 1.23, ",5" gives 0.5.
double DigitsToFloat(const QString &text);

// The trimmed text with only "+", "-", "." and digits kept; "0" when nothing
// is left.
QString KeepNumericChars(const QString &text);

} // namespace kv::common
