// Numbers turned into text: STR and its relatives, TRANSFORM, VARNUMBER.
#include "DateValue.h"
#include "DecimalRound.h"
#include "NumberFormat.h"
#include "NumberText.h"
#include "StdFunctions.h"
#include "TextLimit.h"

#include <algorithm>

namespace kv::lang::stdfn {

namespace {

// The fixed text of STR before filling: at most `width` digits before the
// point, `decimals` after it.
QString strText(const FunctionArgs &a)
{
    const int width = a.integer(1);
    const int decimals = a.given(2) ? std::clamp(a.integer(2), 0, 20) : 0;
    return DecimalRound::fixed(a.number(0), std::max(width, 0), decimals);
}

} // namespace

Value str(const FunctionArgs &a)
{
    const QString s = strText(a);
    const int width = a.integer(1);
    if (s.size() >= width)
        return Value::text(s);
    TextLimit::check(width);
    return Value::text(s.leftJustified(width, QLatin1Char(' ')));
}

// Filled on the left with "0"; a minus sign stays in front of the zeros.
Value strzero(const FunctionArgs &a)
{
    QString s = strText(a);
    const int width = a.integer(1);
    if (s.size() >= width)
        return Value::text(s);
    TextLimit::check(width);
    const bool negative = s.startsWith(QLatin1Char('-'));
    if (negative)
        s.remove(0, 1);
    s = s.rightJustified(width - (negative ? 1 : 0), QLatin1Char('0'));
    return Value::text(negative ? QLatin1Char('-') + s : s);
}

Value strnone(const FunctionArgs &a)
{
    return Value::text(NumberText::shortest(a.number(0)));
}

Value varnumber(const FunctionArgs &a)
{
    const int width = a.integer(1);
    const int decimals = std::clamp(a.integer(2), 0, 20);
    return Value::text(kv::common::FormatNumber(a.number(0), width, decimals, a.integer(3), false));
}

namespace {

bool isCopied(QChar c)
{
    return QStringLiteral(" ,/:\\^~").contains(c);
}

bool takesDigit(QChar c)
{
    return c == QLatin1Char('#') || c == QLatin1Char('9') || c == QLatin1Char('N') || c == QLatin1Char('X');
}

// Walks the pattern from the right, placing the value's characters from
// the right; stops when they are used up.
QString fillPattern(const QString &pattern, const QString &digits)
{
    QString out;
    qsizetype j = digits.size() - 1;
    for (qsizetype i = pattern.size() - 1; i >= 0 && j >= 0; --i) {
        const QChar c = pattern[i];
        if (isCopied(c))
            out.prepend(c);
        else if (takesDigit(c))
            out.prepend(digits[j--]);
    }
    return out;
}

} // namespace

Value transform(const FunctionArgs &a)
{
    const Value &v = a[0];
    if (!v.isNumeric())
        return Value::text(v.isEmpty() ? QString() : v.toText());
    const QString text = v.isInteger() ? QString::number(v.integerValue()) : DecimalRound::fixed(v.numberValue(), 0, 2);
    const QString pattern = a.text(1);
    if (pattern.size() < text.size())
        return Value::text(QString(pattern).replace(QLatin1Char('9'), QLatin1Char('*')));
    const qsizetype vp = text.indexOf(QLatin1Char('.'));
    const qsizetype pp = pattern.indexOf(QLatin1Char('.'));
    const QString vWhole = vp < 0 ? text : text.left(vp);
    const QString vFrac = vp < 0 ? QString() : text.mid(vp + 1);
    const QString pWhole = pp < 0 ? pattern : pattern.left(pp);
    const QString pFrac = pp < 0 ? QString() : pattern.mid(pp + 1);
    QString out = fillPattern(pWhole, vWhole);
    if (vp >= 0)
        out += QLatin1Char('.') + fillPattern(pFrac, vFrac);
    return Value::text(out);
}

} // namespace kv::lang::stdfn
