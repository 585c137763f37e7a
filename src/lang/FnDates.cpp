// Date and time functions of the language.
#include "DateFormat.h"
#include "DateValue.h"
#include "ERuntimeError.h"
#include "PeriodText.h"
#include "StdFunctions.h"
#include "ValueOps.h"

#include <QDateTime>
#include <cmath>

namespace kv::lang::stdfn {

namespace {

// The calendar date of an argument that is a date; invalid otherwise.
QDate dateArg(const FunctionArgs &a, int i)
{
    // A non-date argument gives an invalid date, which is why day, month, year and dow then return
    // 0 and the text functions return empty text.
    return a[i].isDate() ? DateValue::toDate(a[i].dayNumber()) : QDate();
}

QString capitalised(const QString &s)
{
    // Upper-cases only the first character; empty text stays empty.
    return s.isEmpty() ? s : s.left(1).toUpper() + s.mid(1);
}

QString keyOf(const QDate &d)
{
    // A four-digit zero-padded year followed by a two-digit month, the key PeriodInWords takes.
    return QStringLiteral("%1%2").arg(d.year(), 4, 10, QLatin1Char('0')).arg(d.month(), 2, 10, QLatin1Char('0'));
}

} // namespace

Value dtoc(const FunctionArgs &a)
{
    // The empty value becomes empty text; a non-empty non-date goes through a.date.
    if (a[0].isEmpty())
        return Value::text(QString());
    const double day = a.date(0);
    // Any second argument, whatever its value, switches to the compact yyyyMMdd form.
    if (a.given(1))
        return Value::text(DateValue::toDate(day).toString(QStringLiteral("yyyyMMdd")));
    return Value::text(DateValue::text(day));
}

Value ctod(const FunctionArgs &a)
{
    const QString text = a.text(0);
    // A blank date text (an empty date field) is the empty date.
    if (QString(text).remove(QLatin1Char(' ')).remove(QLatin1Char('.')).isEmpty())
        return Value::date(Value::kEmptyDate);
    double day = 0;
    if (!DateValue::parse(text, day))
        throw ERuntimeError::convert(QStringLiteral("\"%1\" не является правильной датой").arg(text.left(100)));
    return Value::date(day);
}

Value date(const FunctionArgs &)
{
    return Value::date(DateValue::fromDate(QDate::currentDate()));
}

Value time(const FunctionArgs &)
{
    return Value::text(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
}

Value seconds(const FunctionArgs &)
{
    // Milliseconds keep a fraction: 12.5 seconds into the day stays 12.5.
    return Value::number(QTime::currentTime().msecsSinceStartOfDay() / 1000.0);
}

Value cmonth(const FunctionArgs &a)
{
    const QDate d = dateArg(a, 0);
    if (!d.isValid())
        return Value::text(QString());
    // A given second argument picks the genitive month name, capitalised.
    if (a.given(1))
        return Value::text(capitalised(kv::common::MonthNameGenitive(d.month())));
    return Value::text(kv::common::MonthName(d.month()));
}

Value day(const FunctionArgs &a)
{
    const QDate d = dateArg(a, 0);
    // Day, month and year are returned as Integer values.
    return Value::integer(d.isValid() ? d.day() : 0);
}

Value month(const FunctionArgs &a)
{
    const QDate d = dateArg(a, 0);
    return Value::integer(d.isValid() ? d.month() : 0);
}

Value year(const FunctionArgs &a)
{
    const QDate d = dateArg(a, 0);
    return Value::integer(d.isValid() ? d.year() : 0);
}

Value gomonth(const FunctionArgs &a)
{
    const double day = a.date(0);
    const int months = a.integer(1);
    // QDate::addMonths clamps to the last day of the target month when the day does not exist
    // there.
    const QDate moved = DateValue::toDate(day).addMonths(months);
    // The fraction of the day number is carried over, so the time of day survives the move.
    const double time = day - std::trunc(day);
    return Value::date(DateValue::fromDate(moved) + time);
}

Value dow(const FunctionArgs &a)
{
    const QDate d = dateArg(a, 0);
    return Value::integer(d.isValid() ? d.dayOfWeek() : 0);
}

Value cdow(const FunctionArgs &a)
{
    const QDate d = dateArg(a, 0);
    return Value::text(d.isValid() ? kv::common::WeekdayName(d) : QString());
}

Value dtos(const FunctionArgs &a)
{
    const QDate d = dateArg(a, 0);
    return Value::text(d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString());
}

Value dmy(const FunctionArgs &a)
{
    const QDate d = dateArg(a, 0);
    if (!d.isValid())
        return Value::text(QString());
    return Value::text(QStringLiteral("%1 %2 %3")
                           .arg(d.day(), 2, 10, QLatin1Char('0'))
                           .arg(kv::common::MonthNameGenitive(d.month()).toLower())
                           .arg(d.year(), 4, 10, QLatin1Char('0')));
}

Value mdy(const FunctionArgs &a)
{
    const QDate d = dateArg(a, 0);
    if (!d.isValid())
        return Value::text(QString());
    return Value::text(QStringLiteral("%1 %2, %3")
                           .arg(kv::common::MonthName(d.month()))
                           .arg(d.day(), 2, 10, QLatin1Char('0'))
                           .arg(d.year(), 4, 10, QLatin1Char('0')));
}

Value isleapyear(const FunctionArgs &a)
{
    const int y = a.integer(0);
    // Gregorian rule: a year divisible by 100 is leap only when divisible by 400.
    return Value::logical((y % 4 == 0 && y % 100 != 0) || y % 400 == 0);
}

Value oldyear(const FunctionArgs &a)
{
    // Both arguments must be dates; otherwise the age is 0.
    if (!a[0].isDate() || !a[1].isDate())
        return Value::number(0);
    // Days divided by 365 with no leap adjustment; the second date minus the first, so swapped
    // arguments give a negative age.
    return Value::number((a[1].dayNumber() - a[0].dayNumber()) / 365.0);
}

Value daymonthcount(const FunctionArgs &a)
{
    // Two arguments are passed as whole numbers to DaysInMonth; one argument takes the month of
    // that date.
    if (a.count() >= 2)
        return Value::integer(kv::common::DaysInMonth(a.integer(0), a.integer(1)));
    const QDate d = DateValue::toDate(a.date(0));
    return Value::integer(d.daysInMonth());
}

Value monthcount(const FunctionArgs &a)
{
    QDate x = DateValue::toDate(a.date(0));
    QDate y = DateValue::toDate(a.date(1));
    // The order of the dates does not matter.
    if (x > y)
        std::swap(x, y);
    // Counts calendar months inclusively: months 1 and 3 of the same year give 3, and the same
    // month gives 1.
    return Value::integer((y.year() - x.year()) * 12 + (y.month() - x.month()) + 1);
}

Value lengthoftime(const FunctionArgs &a)
{
    const QDate d1 = DateValue::toDate(a.date(0));
    // Without a second date the period is the month of the first.
    const QDate d2 = a.given(1) ? DateValue::toDate(a.date(1)) : d1;
    if (d1.year() == d2.year()) {
        // Only these month pairs within one year are worded as a period: the four quarters, the
        // first half, nine months and the whole year.
        static const int spans[][2] = {{1, 3}, {4, 6}, {7, 9}, {10, 12}, {1, 6}, {1, 9}, {1, 12}};
        for (const auto &s : spans) {
            if (d1.month() == s[0] && d2.month() == s[1])
                return Value::text(kv::common::PeriodInWords(keyOf(d1), keyOf(d2)));
        }
    }
    QString text = kv::common::MonthYearWord(false, d1);
    // Other spans are written as month and year, with a range only when the two months differ.
    if (d1.year() != d2.year() || d1.month() != d2.month())
        text += QStringLiteral(" - ") + kv::common::MonthYearWord(false, d2);
    return Value::text(text);
}

Value vardate(const FunctionArgs &a)
{
    const QDate d = DateValue::toDate(a.date(0));
    return Value::text(kv::common::FormatDate(a.integer(1), d));
}

} // namespace kv::lang::stdfn
