#include "NumberParse.h"

#include "StringTools.h"

#include <limits>

namespace kv::common {

namespace {

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

int DigitsToInt(const QString &text)
{
    const QString t = TrimText(text);
    const bool negative = t.startsWith(QLatin1Char('-'));
    constexpr qint64 limit = qint64(std::numeric_limits<int>::max()) + 1;
    qint64 magnitude = 0;
    for (QChar c : t) {
        if (IsDigit(c))
            magnitude = std::min(limit, magnitude * 10 + c.digitValue());
    }
    if (negative)
        return int(-magnitude);
    return int(std::min(magnitude, limit - 1));
}

double DigitsToFloat(const QString &text)
{
    QString whole;
    QString fraction;
    bool afterSeparator = false;
    bool negative = false;
    for (QChar c : TrimText(text)) {
        if (IsDigit(c))
            (afterSeparator ? fraction : whole) += c;
        else if (c == QLatin1Char(',') || c == QLatin1Char('.'))
            afterSeparator = true;
        else if (c == QLatin1Char('-'))
            negative = !negative;
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return 0;
    // A fraction without whole digits (",5") reads as 0.5.
    const QString number = (whole.isEmpty() ? QStringLiteral("0") : whole)
        + (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction);
    const double value = number.toDouble();
    return negative ? -value : value;
}

QString KeepNumericChars(const QString &text)
{
    QString out;
    for (QChar c : TrimText(text)) {
        if (IsDigit(c) || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.'))
            out += c;
    }
    return out.isEmpty() ? QStringLiteral("0") : out;
}

} // namespace kv::common
