/*
 * Lists the captions of the search window's interval menu and turns a caption into its first and
 * last day in a year. Both functions walk the same span table followed by the twelve month names.
 * So every caption items() returns has a range.
 */
#include "SearchPeriod.h"

#include "DateFormat.h"

namespace kv::docs {

namespace {
struct Span {
    const char *caption;
    int firstMonth, lastMonth;
};
// The order here is the menu order; the UTF-8 captions are converted on each use.
const Span kSpans[] = {
    {"I квартал", 1, 3},
    {"II квартал", 4, 6},
    {"III квартал", 7, 9},
    {"IV квартал", 10, 12},
    {"Полугодие", 1, 6},
    {"9 месяцев", 1, 9},
    {"Год", 1, 12},
};
} // namespace

const QStringList &SearchPeriod::items()
{
    static const QStringList list = [] {
        QStringList l;
        for (const Span &s : kSpans)
            l << QString::fromUtf8(s.caption);
        for (int m = 1; m <= 12; ++m)
            l << kv::common::MonthName(m);
        return l;
    }();
    return list;
}

bool SearchPeriod::range(const QString &item, int year, QDate &first, QDate &last)
{
    int from = 0, to = 0;
    for (const Span &s : kSpans)
        if (item == QString::fromUtf8(s.caption)) {
            from = s.firstMonth;
            to = s.lastMonth;
        }
    // Month names are tried only when no span matched. Example: the name of month 2 with year 2024
    // gives 1 February and the last day of February from LastDayOfMonth.
    for (int m = 1; m <= 12 && from == 0; ++m)
        if (item == kv::common::MonthName(m))
            from = to = m;
    // An unknown caption leaves first and last untouched.
    if (from == 0)
        return false;
    first = QDate(year, from, 1);
    last = kv::common::LastDayOfMonth(to, year);
    return true;
}

} // namespace kv::docs
