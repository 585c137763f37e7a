// Application functions over the system's own data: names by code, checks
// of identification numbers, sums in words, the report period and the
// marked organisations.
#include "AppFunctions.h"
#include "DateValue.h"
#include "LangRuntime.h"
#include "NumberFormat.h"
#include "StdFunctions.h"
#include "SumInWords.h"
#include "TDMform.h"

#include <QStringList>

namespace kv::lang::appfn {

namespace {

kv::storage::TDMform *dm(const FunctionArgs &a)
{
    return a.runtime().dataModule();
}

// The digits of a text, or an empty list when a character is no digit.
std::vector<int> digitsOf(const QString &text)
{
    std::vector<int> d;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
        d.push_back(c.unicode() - '0');
    }
    return d;
}

int weighted(const std::vector<int> &digits, const std::vector<int> &weights)
{
    int sum = 0;
    for (size_t i = 0; i < weights.size(); ++i)
        sum += digits[i] * weights[i];
    return sum % 11 % 10;
}

int codeOf(const FunctionArgs &a)
{
    return a.integer(0);
}

} // namespace

Value vardate(const FunctionArgs &a)
{
    return stdfn::vardate(a);
}

Value setdate(const FunctionArgs &a)
{
    const QDate first = DateValue::toDate(a.date(0));
    const QDate last = a.given(1) ? DateValue::toDate(a.date(1)) : first;
    a.runtime().setPeriod(ReportPeriod::fromDigits(
        first.toString(QStringLiteral("yyyyMMdd")), last.toString(QStringLiteral("yyyyMMdd"))));
    return Value::logical(true);
}

Value namespr(const FunctionArgs &a)
{
    if (!dm(a))
        return Value::text(QString());
    const QString key = a.text(0);
    if (a[1].isNumeric())
        return Value::text(dm(a)->TableGetSprav(key, a[1].numberValue()));
    return Value::text(dm(a)->TableGetSpravC(key, a.text(1)));
}

// The taxpayer number: 10 digits with one control digit, or 12 with two.
Value checkinn(const FunctionArgs &a)
{
    const std::vector<int> d = digitsOf(a.text(0));
    if (d.size() == 10)
        return Value::logical(weighted(d, {2, 4, 10, 3, 5, 9, 4, 6, 8}) == d[9]);
    if (d.size() == 12)
        return Value::logical(weighted(d, {7, 2, 4, 10, 3, 5, 9, 4, 6, 8}) == d[10]
            && weighted(d, {3, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8}) == d[11]);
    return Value::logical(false);
}

// The insurance number "ddd-ddd-ddd dd": the first nine digits weighted 9
// down to 1, modulo 101, give the check number (100 counts as 00).
Value checkpfc(const FunctionArgs &a)
{
    const QString s = a.text(0);
    if (s.size() < 14)
        return Value::logical(false);
    const std::vector<int> d = digitsOf(s.mid(0, 3) + s.mid(4, 3) + s.mid(8, 3) + s.mid(12, 2));
    if (d.size() != 11)
        return Value::logical(false);
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += d[size_t(i)] * (9 - i);
    int check = sum % 101;
    if (check == 100)
        check = 0;
    return Value::logical(check == d[9] * 10 + d[10]);
}

Value numprop(const FunctionArgs &a)
{
    return Value::text(kv::common::FormatNumber(a.number(0), 10, 0, 4, true));
}

Value sumprop(const FunctionArgs &a)
{
    return Value::text(kv::common::SumInWords(a.number(0), a.given(1) ? a.logical(1) : true));
}

Value nameorg(const FunctionArgs &a)
{
    return Value::text(dm(a) ? dm(a)->NameOrg(codeOf(a), a.given(1) && a.logical(1)) : QString());
}

Value namebank(const FunctionArgs &a)
{
    return Value::text(dm(a) ? dm(a)->NameBank(codeOf(a), a.given(1) && a.logical(1)) : QString());
}

Value selfname(const FunctionArgs &a)
{
    return Value::text(dm(a) ? dm(a)->NameOrg(a.runtime().ownOrganisation(), a.given(0) && a.logical(0)) : QString());
}

Value markorg(const FunctionArgs &a)
{
    const QString code = QString::number(a.integer(0));
    const QStringList marked = a.runtime().markedOrganisations().split(QLatin1Char(','));
    for (const QString &m : marked) {
        if (m.trimmed() == code)
            return Value::logical(true);
    }
    return Value::logical(false);
}

} // namespace kv::lang::appfn
