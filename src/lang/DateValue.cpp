/*
 * Converts between calendar dates and day numbers counted from 30.12.1899, whose fraction is the
 * time of day. It also formats a day number as a date or as a time, and parses "dd.mm.yy" or
 * "dd.mm.yyyy" text into a day number.
 */
#include "DateValue.h"

#include "ERuntimeError.h"

#include <QStringList>
#include <cmath>

namespace kv::lang::DateValue {

namespace {

const qint64 kJulianOfDayZero = QDate(1899, 12, 30).toJulianDay();
// 01.01.0001 and 31.12.9999 as day numbers.
constexpr double kFirstDay = -693593;
constexpr double kLastDay = 2958465;

} // namespace

double fromDate(const QDate &date)
{
    if (!date.isValid())
        return 1.0;
    return double(date.toJulianDay() - kJulianOfDayZero);
}

QDate toDate(double day)
{
    // The test is written negated so that NaN fails as well; any time during 31.12.9999 is still
    // below kLastDay + 1 and passes.
    if (!(day >= kFirstDay && day < kLastDay + 1))
        throw ERuntimeError::convert(QStringLiteral("Неверное значение даты"));
    return QDate::fromJulianDay(kJulianOfDayZero + qint64(std::trunc(day)));
}

QString text(double day)
{
    return toDate(day).toString(QStringLiteral("dd.MM.yyyy"));
}

QString timeText(double day)
{
    // The time comes from the fraction alone, whatever the sign of the day number.
    double frac = std::fabs(day - std::trunc(day));
    // Whole seconds, rounded to the nearest millisecond first so that a
    // time computed by arithmetic does not fall a second short.
    qint64 ms = qint64(std::llround(frac * 86400000.0));
    // Rounding can reach a full day, since 0.9999999999 × 86400000 rounds to 86400000; the time is
    // then held at 23:59:59.
    if (ms >= 86400000)
        ms = 86399999;
    const qint64 s = ms / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

bool parse(const QString &text, double &day)
{
    // Spaces are removed anywhere, so "1 . 2. 2024" parses like "1.2.2024".
    QString compact;
    for (QChar c : text) {
        if (c != QLatin1Char(' '))
            compact += c;
    }
    const QStringList parts = compact.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return false;
    int numbers[3];
    for (int i = 0; i < 3; ++i) {
        const QString &p = parts[i];
        // Day and month take one or two digits, the year one to four, and digits only.
        if (p.isEmpty() || p.size() > (i == 2 ? 4 : 2))
            return false;
        for (QChar c : p) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        numbers[i] = p.toInt();
    }
    int year = numbers[2];
    if (parts[2].size() <= 2)
        year += year < 50 ? 2000 : 1900;
    const QDate date(year, numbers[1], numbers[0]);
    // QDate rejects 31.02 and month 13; a four-digit year 0000 stays 0 and is refused by the year
    // test.
    if (!date.isValid() || year < 1)
        return false;
    day = fromDate(date);
    return true;
}

} // namespace kv::lang::DateValue
