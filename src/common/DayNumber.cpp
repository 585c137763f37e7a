#include "DayNumber.h"

#include <cmath>

namespace kv::common {

namespace {

const QDate kDayZero(1899, 12, 30);

} // namespace

QDate NoDate()
{
    return QDate(1899, 12, 31);
}

bool IsNoDate(const QDate &date)
{
    return !date.isValid() || date == NoDate();
}

double DayNumberOfDate(const QDate &date)
{
    return date.isValid() ? double(kDayZero.daysTo(date)) : 1.0;
}

double DayNumberOfDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return 1.0;
    const double days = DayNumberOfDate(dateTime.date());
    const double fraction = dateTime.time().msecsSinceStartOfDay() / 86400000.0;
    // Before day 0 the fraction still counts forward from midnight, as the
    // language's day numbers do: -1.25 is 29.12.1899 06:00.
    return days < 0 ? days - fraction : days + fraction;
}

QDate DateOfDayNumber(double dayNumber)
{
    // QDate spans far beyond any year a form can hold; keep to 1..9999.
    if (!std::isfinite(dayNumber) || std::fabs(dayNumber) > 3.0e6)
        return QDate();
    const QDate date = kDayZero.addDays(qint64(std::trunc(dayNumber)));
    return date.year() >= 1 && date.year() <= 9999 ? date : QDate();
}

} // namespace kv::common
