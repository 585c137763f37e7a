/*
 * Implements the language's conversions: each one switches on the kind, converts strings through
 * NumberText or DateValue, and throws ERuntimeError when a conversion is impossible, with the
 * failed text cut to 100 characters in the message; an empty value is always rejected.
 */
#include "Value.h"

#include "DateValue.h"
#include "ERuntimeError.h"
#include "NumberText.h"

#include <limits>

namespace kv::lang {

// The int32 bounds are inclusive: 2147483647 stays an Integer, while 2147483648 becomes a floating
// Number.
Value Value::whole(int64_t v)
{
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
        return integer(int32_t(v));
    return number(double(v));
}

char Value::typeLetter() const
{
    switch (kind_) {
    case Kind::Number:
    case Kind::Integer:
        return 'N';
    case Kind::String:
        return 'C';
    case Kind::Date:
        return 'D';
    case Kind::Logical:
        return 'L';
    case Kind::Empty:
        break;
    }
    return 'U';
}

// A date gives its day number, with the time as the fraction.
double Value::toNumber() const
{
    switch (kind_) {
    case Kind::Number:
    case Kind::Date:
        return num_;
    case Kind::Integer:
        return int_;
    case Kind::Logical:
        // True is -1, the only number that isTrue accepts as true.
        return log_ ? -1 : 0;
    case Kind::String: {
        double v = 0;
        if (!NumberText::parse(str_, v))
            throw ERuntimeError::convert(QStringLiteral("\"%1\" не является числом").arg(str_.left(100)));
        return v;
    }
    case Kind::Empty:
        break;
    }
    throw ERuntimeError::emptyValue();
}

QString Value::toText() const
{
    switch (kind_) {
    case Kind::String:
        return str_;
    case Kind::Number:
        return NumberText::shortest(num_);
    case Kind::Integer:
        return QString::number(int_);
    case Kind::Date:
        return DateValue::text(num_);
    case Kind::Logical:
        return log_ ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Empty:
        break;
    }
    throw ERuntimeError::emptyValue();
}

bool Value::toLogical() const
{
    switch (kind_) {
    case Kind::Logical:
        return log_;
    case Kind::Number:
    case Kind::Date:
        return num_ != 0;
    case Kind::Integer:
        return int_ != 0;
    case Kind::String: {
        // Blanks around the text and letter case are ignored, so " .t. " is true; any other text
        // counts as true when NumberText parses it as a non-zero number.
        const QString t = str_.trimmed().toUpper();
        if (t == QLatin1String("TRUE") || t == QLatin1String(".T."))
            return true;
        if (t == QLatin1String("FALSE") || t == QLatin1String(".F."))
            return false;
        double v = 0;
        if (NumberText::parse(t, v))
            return v != 0;
        throw ERuntimeError::convert(QStringLiteral("\"%1\" не является логическим значением").arg(str_.left(100)));
    }
    case Kind::Empty:
        break;
    }
    throw ERuntimeError::emptyValue();
}

// Number, Integer and Date return their stored number unchanged; a logical cannot become a date.
double Value::toDate() const
{
    switch (kind_) {
    case Kind::Date:
    case Kind::Number:
        return num_;
    case Kind::Integer:
        return int_;
    case Kind::String: {
        double day = 0;
        if (!DateValue::parse(str_, day))
            throw ERuntimeError::convert(QStringLiteral("\"%1\" не является правильной датой").arg(str_.left(100)));
        return day;
    }
    case Kind::Logical:
        throw ERuntimeError::convert(QStringLiteral("Логическое значение не является датой"));
    case Kind::Empty:
        break;
    }
    throw ERuntimeError::emptyValue();
}

} // namespace kv::lang
