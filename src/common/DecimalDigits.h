#pragma once
// Decimal digits of a double as a bookkeeper reads them. A double carries
// about 15 significant decimal digits; sums computed by the program (2.675,
// 0.1 + 0.2) are read at that precision first, so a value meant as 2.675 rounds
// to 2.68 and not to 2.67 as its binary neighbour 2.67499999... would.
#include <QString>

namespace kv::common {

struct DecimalParts {
    bool valid = false; // false for NaN and the infinities
    bool negative = false; // never set when every digit is 0
    QString whole; // at least one digit, no leading zeros
    QString fraction; // exactly the requested number of digits
};

// The value rounded half away from zero to `decimals` places (0 to 20).
DecimalParts RoundedDecimal(double value, int decimals);

// The whole part, truncated toward zero; fraction stays empty.
DecimalParts TruncatedDecimal(double value);

// The value in exponent form with `significant` digits (1 to 15):
// "1.235E+6", "-4.0E-3"; the decimal point is the given character.
QString ExponentText(double value, int significant, QChar decimalChar);

} // namespace kv::common
