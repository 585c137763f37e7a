#include "PeriodText.h"

#include "DateFormat.h"
#include "DayNumber.h"
#include "StringTools.h"

#include <algorithm>

namespace kv::common {

namespace {

bool ReadDigits(const QString &text, int &value)
{
    if (text.isEmpty())
        return false;
    value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        value = value * 10 + c.digitValue();
    }
    return true;
}

int MonthIndex(int year, int month)
{
    return year * 12 + (month - 1);
}

QString KeyOfMonthIndex(int index)
{
    const int year = index / 12;
    if (index < 0 || year < 1 || year > 9999)
        return QString();
    return PadLeftZeros(year, 4) + PadLeftZeros(index % 12 + 1, 2);
}

QString Year4(int year)
{
    return PadLeftZeros(year, 4);
}

} // namespace

bool ReadPeriodKey(const QString &key, PeriodKey &out)
{
    const QString k = TrimText(key);
    PeriodKey parts;
    if (k.size() < 6 || !ReadDigits(k.left(4), parts.year) || !ReadDigits(k.mid(4, 2), parts.month))
        return false;
    if (k.size() > 6 && !ReadDigits(k.mid(6, 2), parts.day))
        return false;
    if (parts.year == 0 || parts.month < 1 || parts.month > 12)
        return false;
    out = parts;
    return true;
}

QDate PeriodKeyToDate(const QString &key, const QString &selector)
{
    PeriodKey k;
    if (!ReadPeriodKey(key, k))
        return NoDate();
    const bool shortKey = TrimText(key).size() == 6;
    if (!shortKey && k.day == 0)
        return NoDate();
    if (selector == QLatin1String("max"))
        return LastDayOfMonth(k.month, k.year);
    if (selector != QLatin1String("min"))
        return NoDate();
    const QDate date(k.year, k.month, shortKey ? 1 : k.day);
    return date.isValid() ? date : NoDate();
}

QString PeriodKeyAddMonths(const QString &key, int months)
{
    PeriodKey k;
    if (!ReadPeriodKey(key, k))
        return QString();
    return KeyOfMonthIndex(MonthIndex(k.year, k.month) + months);
}

QString DateToKey(bool monthOnly, const QDate &date)
{
    if (IsNoDate(date) || date.year() < 1 || date.year() > 9999)
        return QString();
    const QString key = Year4(date.year()) + PadLeftZeros(date.month(), 2);
    return monthOnly ? key : key + PadLeftZeros(date.day(), 2);
}

QString PeriodInWords(const QString &firstKey, const QString &lastKey)
{
    PeriodKey a, b;
    if (!ReadPeriodKey(firstKey, a) || !ReadPeriodKey(lastKey, b))
        return QString();
    if (a.year != b.year) {
        return MonthYearWord(false, QDate(a.year, a.month, 1)) + QStringLiteral(" - ")
            + MonthYearWord(false, QDate(b.year, b.month, 1));
    }
    const QString ofYear = QLatin1Char(' ') + Year4(a.year) + QStringLiteral(" года");
    struct Named {
        int first, last;
        const char *name;
    };
    static const Named named[] = {
        {1, 3, "I квартал"},
        {4, 6, "II квартал"},
        {7, 9, "III квартал"},
        {10, 12, "IV квартал"},
        {1, 6, "I полугодие"},
        {1, 9, "9 месяцев"},
    };
    for (const Named &n : named) {
        if (a.month == n.first && b.month == n.last)
            return QString::fromUtf8(n.name) + ofYear;
    }
    if (a.month == 1 && b.month == 12)
        return Year4(a.year) + QStringLiteral(" год");
    if (a.month == b.month)
        return MonthName(a.month) + ofYear;
    return MonthName(a.month) + QStringLiteral(" - ") + MonthName(b.month) + ofYear;
}

QString PeriodShortText(const QString &firstKey, const QString &lastKey)
{
    PeriodKey a, b;
    if (!ReadPeriodKey(firstKey, a) || !ReadPeriodKey(lastKey, b))
        return QString();
    const QChar blank = QLatin1Char(' ');
    if (a.year == b.year && a.month == b.month)
        return MonthName(a.month) + blank + Year4(a.year);
    if (a.year == b.year)
        return MonthName(a.month) + QLatin1Char('-') + MonthName(b.month) + blank + Year4(a.year);
    return MonthName(a.month) + blank + Year4(a.year) + QLatin1Char('-') + MonthName(b.month) + blank + Year4(b.year);
}

int MonthsBetween(const QDate &later, const QDate &earlier)
{
    if (!later.isValid() || !earlier.isValid())
        return 0;
    const int count = MonthIndex(later.year(), later.month()) - MonthIndex(earlier.year(), earlier.month()) + 1;
    return std::max(count, 0);
}

QDate CurrentPeriodDate(const QString &currentKey, const QString &selector)
{
    PeriodKey k;
    if (!ReadPeriodKey(currentKey, k))
        return NoDate();
    return selector == QLatin1String("max") ? LastDayOfMonth(k.month, k.year) : QDate(k.year, k.month, 1);
}

void AdjustPeriodEnds(int which, int months, PeriodEnds &ends)
{
    int start = MonthIndex(ends.startYear, std::clamp(ends.startMonth, 1, 12));
    int end = MonthIndex(ends.endYear, std::clamp(ends.endMonth, 1, 12));
    if (which == 1) {
        start += months;
        if (start > end)
            end = start;
    } else {
        end += months;
        if (start > end)
            start = end;
    }
    // Floor division: month indexes stay right for years below 1 too.
    const auto split = [](int index, int &year, int &month) {
        year = index >= 0 ? index / 12 : -((-index + 11) / 12);
        month = index - year * 12 + 1;
    };
    split(start, ends.startYear, ends.startMonth);
    split(end, ends.endYear, ends.endMonth);
}

} // namespace kv::common
