#pragma once
// Report periods kept as keys YYYYMM (four-digit year, two-digit month,
// optionally a two-digit day): converting them to dates and back, moving
// them by months and naming them in words («I квартал 2005 года»).
#include <QDate>
#include <QString>

namespace kv::common {

// A period key read into its parts; day is 0 when the key has none.
struct PeriodKey {
    int year = 0;
    int month = 0;
    int day = 0;
};

// The key's parts; false when the trimmed key is shorter than six
// characters, a part is not all digits, the year is 0 or the month is not
// 1-12.
bool ReadPeriodKey(const QString &key, PeriodKey &out);

// "min": the day of characters 7-8 (a six-character key gives the 1st);
// "max": the month's last day. Any other selector, an unreadable key, a day
// that reads as 0 or does not exist gives the no-date value 31.12.1899.
QDate PeriodKeyToDate(const QString &key, const QString &selector);

// The key YYYYMM of the month `months` later (earlier when negative); ""
// for an unreadable key or a year outside 1-9999.
QString PeriodKeyAddMonths(const QString &key, int months);

// YYYYMM with monthOnly, else YYYYMMDD; "" for an invalid date or the
// no-date value.
QString DateToKey(bool monthOnly, const QDate &date);

// The period's name: within one year «I квартал 2005 года» (to IV),
// «I полугодие 2005 года», «9 месяцев 2005 года», «2005 год», one month
// «Апрель 2005 года», other spans «Февраль - Апрель 2005 года»; across
// years «Ноябрь 2004 года - Февраль 2005 года». "" for an unreadable key.
QString PeriodInWords(const QString &firstKey, const QString &lastKey);

// The short name: «Апрель 2005», «Февраль-Апрель 2005», «Ноябрь 2004-Февраль
// 2005». "" for an unreadable key.
QString PeriodShortText(const QString &firstKey, const QString &lastKey);

// The number of months from the earlier date's month up to and including
// the later date's month (1 within one month); 0 when the later date's month
// comes before the earlier date's or a date is invalid.
int MonthsBetween(const QDate &later, const QDate &earlier);

// The first day of the current period's month, or its last day for "max".
// The current period is the settings field DT_C, which the caller reads
// (the settings record belongs to the data module). No-date when unreadable.
QDate CurrentPeriodDate(const QString &currentKey, const QString &selector);

// The two ends of a month interval as the period boxes show them.
struct PeriodEnds {
    int startYear = 0;
    int startMonth = 1; // 1-12
    int endYear = 0;
    int endMonth = 1; // 1-12
};

// Moves the start (which == 1) or the end (any other value) by `months`;
// when the start then comes after the end, the other end is set equal to the
// moved one. Months outside 1-12 are brought into range first.
void AdjustPeriodEnds(int which, int months, PeriodEnds &ends);

} // namespace kv::common
