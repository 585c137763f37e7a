/*
 * Renders a value as the formula calculator shows it and names its type, treating a date with a
 * zero whole-day part as a time of day on its own.
 */
#include "CalculatorText.h"

#include "DateValue.h"
#include "NumberFormat.h"
#include "NumberText.h"
#include "TypeNames.h"

#include <cmath>

namespace kv::lang::CalculatorText {

namespace {

bool timeOnly(const Value &v)
{
    // Day 0 is 30.12.1899, so a date value under one day long is treated as a time of day with no
    // date.
    return v.isDate() && std::trunc(v.dayNumber()) == 0;
}

} // namespace

QString valueText(const Value &v)
{
    switch (v.kind()) {
    case Value::Kind::Number:
    case Value::Kind::Integer: {
        const double x = v.numberValue();
        // The number is formatted grouped with two decimals, then trailing zeros and a bare point
        // are stripped, so 12.50 shows as 12.5 and 3.00 as 3.
        QString s = kv::common::FormatGrouped(0, 2, QLatin1Char('.'), false, x);
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
            if (s.endsWith(QLatin1Char('.')))
                s.chop(1);
        }
        // An empty result, or one of 22 or more characters, is replaced by the shortest text form
        // of the number.
        if (s.isEmpty() || s.size() >= 22)
            s = NumberText::shortest(x);
        return s;
    }
    case Value::Kind::Logical:
        return v.logicalValue() ? QStringLiteral("Да") : QStringLiteral("Нет");
    case Value::Kind::String:
        return v.stringValue();
    case Value::Kind::Date: {
        const double day = v.dayNumber();
        const QString time = DateValue::timeText(day);
        if (timeOnly(v))
            return time;
        // A fractional day part is a time, appended after a space; at exact midnight only the date
        // is shown.
        const bool midnight = day == std::trunc(day);
        return DateValue::text(day) + (midnight ? QString() : QLatin1Char(' ') + time);
    }
    case Value::Kind::Empty:
        break;
    }
    return QString();
}

QString typeName(const Value &v)
{
    if (timeOnly(v))
        return QStringLiteral("Время");
    return kv::common::TypeNameOfLetter(QString(QLatin1Char(v.typeLetter())));
}

QString runError(const QString &className, const QString &message)
{
    return QStringLiteral("Ошибка этапа выполнения ") + className + QStringLiteral(": ") + message;
}

} // namespace kv::lang::CalculatorText
