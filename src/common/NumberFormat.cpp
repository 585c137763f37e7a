#include "NumberFormat.h"

#include "DecimalDigits.h"
#include "SumInWords.h"

#include <cmath>

namespace kv::common {

namespace {

QString Grouped(const QString &digits)
{
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += kThousandsSeparator;
        out += digits[i];
    }
    return out;
}

QString Fixed(int width, int decimals, QChar decimalChar, bool blankIfZero, double value, bool grouped)
{
    if (blankIfZero && value == 0)
        return QString();
    const DecimalParts parts = RoundedDecimal(value, decimals);
    if (!parts.valid)
        return QString();
    if (width >= 1 && parts.whole.size() > width)
        return ExponentText(value, width, decimalChar);
    QString out = parts.negative ? QStringLiteral("-") : QString();
    out += grouped ? Grouped(parts.whole) : parts.whole;
    if (!parts.fraction.isEmpty())
        out += decimalChar + parts.fraction;
    return out;
}

// " 12 руб. 50 коп. ": the whole roubles and the kopecks as two digits.
QString RoublesAndKopecks(double value)
{
    const DecimalParts parts = RoundedDecimal(value, 2);
    if (!parts.valid)
        return QString();
    return QLatin1Char(' ') + (parts.negative ? QStringLiteral("-") : QString()) + parts.whole
        + QStringLiteral(" руб. ") + parts.fraction + QStringLiteral(" коп. ");
}

} // namespace

QString FormatFixed(int width, int decimals, QChar decimalChar, bool blankIfZero, double value)
{
    return Fixed(width, decimals, decimalChar, blankIfZero, value, false);
}

QString FormatGrouped(int width, int decimals, QChar decimalChar, bool blankIfZero, double value)
{
    return Fixed(width, decimals, decimalChar, blankIfZero, value, true);
}

QString FormatNumber(double value, int width, int decimals, int kind, bool blankIfZero)
{
    if (blankIfZero && value == 0)
        return QString();
    switch (kind) {
    case 1:
        return FormatGrouped(width, decimals, QLatin1Char('.'), blankIfZero, value);
    case 2:
        return RoublesAndKopecks(value);
    case 3:
        return SumInWords(value, true);
    case 4:
        return NumberInWords(value);
    default:
        return FormatFixed(width, decimals, QLatin1Char('.'), blankIfZero, value);
    }
}

double RoundTo(int decimals, double value)
{
    const DecimalParts parts = RoundedDecimal(value, decimals);
    if (!parts.valid)
        return value;
    QString text = parts.whole;
    if (!parts.fraction.isEmpty())
        text += QLatin1Char('.') + parts.fraction;
    const double magnitude = text.toDouble();
    return parts.negative ? -magnitude : magnitude;
}

} // namespace kv::common
