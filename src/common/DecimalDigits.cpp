/*
 * Rounds in decimal rather than in binary. The absolute value is printed once with 15 significant
 * digits through %e, and that text becomes a digit string and the count of digits before the
 * point. Rounding and truncation then work on that string, so binary noise past the 15th digit
 * never decides the result. Assemble pads missing digits with zeros and drops the sign of a result
 * that is all zeros.
 */
#include "DecimalDigits.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kv::common {

namespace {

constexpr int kSignificant = 15;

// |value| = 0.digits × 10^point: `point` digits stand before the decimal point.
struct Digits {
    QByteArray digits;
    int point = 0;
};

Digits SignificantDigits(double absValue)
{
    char buffer[64];
    // 2.675 prints as "2.67500000000000e+00"; the digits become "267500000000000" and point
    // becomes 0 + 1 = 1.
    std::snprintf(buffer, sizeof buffer, "%.*e", kSignificant - 1, absValue);
    const QByteArray text(buffer);
    const int e = text.indexOf('e');
    Digits out;
    out.digits = text.left(e);
    out.digits.remove(1, 1); // the point after the first digit
    out.point = text.mid(e + 1).toInt() + 1;
    return out;
}

// Keeps the first `keep` digits, rounding half up on the digit that follows.
void RoundDigits(Digits &x, int keep)
{
    if (keep >= x.digits.size())
        return;
    // When the rounding position lies before the first digit, the result is 0: for 0.06 with 0
    // decimals, point is -1, so keep is -1.
    if (keep < 0) {
        x.digits.clear();
        return;
    }
    // Half up on the absolute value, so negatives round away from zero.
    const bool up = x.digits[keep] >= '5';
    x.digits.truncate(keep);
    if (!up)
        return;
    int i = keep - 1;
    // The carry runs left through the nines: 9.95 to one place keeps "99", the 5 carries up
    // through both, giving "100" with point 2, which reads as 10.0.
    while (i >= 0 && x.digits[i] == '9')
        x.digits[i--] = '0';
    if (i < 0) {
        x.digits.prepend('1');
        ++x.point;
    } else {
        ++x.digits[i];
    }
}

char DigitAt(const Digits &x, int index)
{
    // Positions outside the stored digits read as '0', which supplies the leading zeros of small
    // values and the trailing zeros of the fraction.
    return index >= 0 && index < x.digits.size() ? x.digits[index] : '0';
}

DecimalParts Assemble(const Digits &x, bool negative, int decimals)
{
    DecimalParts out;
    out.valid = true;
    for (int i = 0; i < x.point; ++i)
        out.whole += QLatin1Char(DigitAt(x, i));
    while (out.whole.size() > 1 && out.whole[0] == QLatin1Char('0'))
        out.whole.remove(0, 1);
    if (out.whole.isEmpty())
        out.whole = QStringLiteral("0");
    for (int i = 0; i < decimals; ++i)
        out.fraction += QLatin1Char(DigitAt(x, x.point + i));
    const bool zero = out.whole == QLatin1String("0")
        && std::all_of(out.fraction.cbegin(), out.fraction.cend(), [](QChar c) { return c == QLatin1Char('0'); });
    // -0.001 to two places gives 0.00 with no minus.
    out.negative = negative && !zero;
    return out;
}

} // namespace

DecimalParts RoundedDecimal(double value, int decimals)
{
    if (!std::isfinite(value))
        return {};
    decimals = std::clamp(decimals, 0, 20);
    Digits x = SignificantDigits(std::fabs(value));
    RoundDigits(x, x.point + decimals);
    return Assemble(x, value < 0, decimals);
}

DecimalParts TruncatedDecimal(double value)
{
    if (!std::isfinite(value))
        return {};
    Digits x = SignificantDigits(std::fabs(value));
    // Keeps only the digits before the point; with point at 0 or below, no digits are left and the
    // whole part becomes "0".
    x.digits.truncate(std::max(0, x.point));
    return Assemble(x, value < 0, 0);
}

QString ExponentText(double value, int significant, QChar decimalChar)
{
    if (!std::isfinite(value))
        return QString();
    significant = std::clamp(significant, 1, kSignificant);
    Digits x = SignificantDigits(std::fabs(value));
    RoundDigits(x, significant);
    QString out;
    if (value < 0)
        out += QLatin1Char('-');
    out += QLatin1Char(x.digits[0]);
    if (significant > 1) {
        out += decimalChar;
        out += QString::fromLatin1(x.digits.mid(1, significant - 1));
    }
    // Example: 1234567 with 4 significant digits rounds to "1235" with point 7, giving "1.235E+6".
    const int exponent = value == 0 ? 0 : x.point - 1;
    out += exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
    out += QString::number(std::abs(exponent));
    return out;
}

} // namespace kv::common
