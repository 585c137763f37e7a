/*
 * Turns "yyyyMMdd" or "yyyyMM" digits into period dates. A missing, zero or impossible year or
 * month gives 31.12.1899, and the day is held within the month.
 */
#include "ReportPeriod.h"

#include <algorithm>

namespace kv::lang {

namespace {

QDate dateFromDigits(const QString &text)
{
    const int year = text.mid(0, 4).toInt();
    const int month = text.mid(4, 2).toInt();
    int day = text.mid(6, 2).toInt();
    if (year == 0 || month == 0)
        return QDate(1899, 12, 31);
    if (day < 1)
        day = 1;
    const QDate first(year, month, 1);
    if (!first.isValid())
        return QDate(1899, 12, 31);
    // A day past the month's end takes the last day: "20230231" gives 28.02.2023.
    return QDate(year, month, std::min(day, first.daysInMonth()));
}

} // namespace

ReportPeriod ReportPeriod::fromDigits(const QString &from, const QString &to)
{
    return {dateFromDigits(from), dateFromDigits(to), from, to};
}

ReportPeriod ReportPeriod::ofMonth(const QString &month)
{
    const QDate first = dateFromDigits(month + QStringLiteral("01"));
    return {first, first, month, month};
}

} // namespace kv::lang
