/*
 * Implements the operators on values. Arithmetic goes through one helper that picks a whole, text,
 * date or floating result from the operand kinds; logic goes through one that works bitwise on
 * numbers and by truth value otherwise. Every floating result passes through checked, so NaN and
 * infinity become run-time errors, and an empty operand throws before anything else.
 */
#include "ValueOps.h"

#include "Cp1251.h"
#include "ERuntimeError.h"
#include "TextLimit.h"

#include <cmath>

namespace kv::lang::ValueOps {

namespace {

using Kind = Value::Kind;

int compareNumbers(double x, double y)
{
    return x < y ? -1 : (x > y ? 1 : 0);
}

enum class Arith { Add, Sub, Mul, Div };

// Two Integers, unless dividing, are combined in 64 bits, where no int32 sum, difference or
// product can overflow, and then narrowed by whole: 65536*65536 gives the floating 4294967296.
// Division always takes the floating path, so 7/2 is 3.5.
Value arithmetic(Arith op, const Value &a, const Value &b)
{
    if (a.isEmpty() || b.isEmpty())
        throw ERuntimeError::emptyValue();
    if (a.isInteger() && b.isInteger() && op != Arith::Div) {
        const int64_t x = a.integerValue();
        const int64_t y = b.integerValue();
        switch (op) {
        case Arith::Add:
            return Value::whole(x + y);
        case Arith::Sub:
            return Value::whole(x - y);
        default:
            return Value::whole(x * y);
        }
    }
    // Only two strings concatenate, and the length is checked before the text is built. A string
    // meeting a number goes through toNumber, so "1"+2 is 3 and a non-numeric string throws.
    if (op == Arith::Add && a.isString() && b.isString()) {
        TextLimit::check(qint64(a.stringValue().size()) + b.stringValue().size());
        return Value::text(a.stringValue() + b.stringValue());
    }
    const double x = a.toNumber();
    const double y = b.toNumber();
    // A sum with any date gives a date; a difference is a date unless both operands are dates,
    // which gives a number of days; a product drops the date kind.
    const bool anyDate = a.isDate() || b.isDate();
    switch (op) {
    case Arith::Add: {
        const double r = checked(x + y);
        return anyDate ? Value::date(r) : Value::number(r);
    }
    case Arith::Sub: {
        const double r = checked(x - y);
        return anyDate && !(a.isDate() && b.isDate()) ? Value::date(r) : Value::number(r);
    }
    case Arith::Mul:
        return Value::number(checked(x * y));
    case Arith::Div:
        // 0/0 and NaN/0 are invalid operations; any other value divided by zero is a division by
        // zero.
        if (y == 0) {
            if (x == 0 || std::isnan(x))
                throw ERuntimeError::invalidOp();
            throw ERuntimeError::zeroDivide();
        }
        return Value::number(checked(x / y));
    }
    return Value();
}

// Rounds with std::nearbyint under the current rounding mode; beyond about ±9.2e18, or for NaN,
// which fails both comparisons, it throws overflow rather than converting out of int64 range.
int64_t wholeOf(const Value &v)
{
    if (v.isInteger())
        return v.integerValue();
    const double d = std::nearbyint(v.numberValue());
    if (!(d >= -9.2e18 && d <= 9.2e18))
        throw ERuntimeError::overflow();
    return int64_t(d);
}

enum class Logic { And, Or, Xor };

Value logic(Logic op, const Value &a, const Value &b)
{
    if (a.isEmpty() || b.isEmpty())
        throw ERuntimeError::emptyValue();
    // Two numbers combine bitwise: 6 AND 3 is 2, and because true is -1 (all bits set), -1 AND 5
    // is 5. Any other mix compares truth values.
    if (a.isNumeric() && b.isNumeric()) {
        const int64_t x = wholeOf(a);
        const int64_t y = wholeOf(b);
        switch (op) {
        case Logic::And:
            return Value::whole(x & y);
        case Logic::Or:
            return Value::whole(x | y);
        case Logic::Xor:
            return Value::whole(x ^ y);
        }
    }
    const bool x = a.toLogical();
    const bool y = b.toLogical();
    switch (op) {
    case Logic::And:
        return Value::logical(x && y);
    case Logic::Or:
        return Value::logical(x || y);
    case Logic::Xor:
        return Value::logical(x != y);
    }
    return Value();
}

} // namespace

double checkedSlow(double v)
{
    if (std::isnan(v))
        throw ERuntimeError::invalidOp();
    if (std::isinf(v))
        throw ERuntimeError::overflow();
    return v;
}

int compare(const Value &a, const Value &b)
{
    const Kind ka = a.kind();
    const Kind kb = b.kind();
    if (ka == Kind::Empty || kb == Kind::Empty)
        throw ERuntimeError::emptyValue();
    // Two Integers compare exactly, without going through double.
    if (ka == Kind::Integer && kb == Kind::Integer)
        return a.integerValue() < b.integerValue() ? -1 : (a.integerValue() > b.integerValue() ? 1 : 0);
    if (a.isNumeric() && b.isNumeric())
        return compareNumbers(a.numberValue(), b.numberValue());
    if (ka == Kind::String && kb == Kind::String)
        return Cp1251::compare(a.stringValue(), b.stringValue());
    if (ka == Kind::Logical && kb == Kind::Logical)
        return int(a.logicalValue()) - int(b.logicalValue());
    // A string meeting a logical becomes a logical; every other mixture
    // (dates, numbers, strings against numbers or dates) compares numbers.
    if ((ka == Kind::String && kb == Kind::Logical) || (ka == Kind::Logical && kb == Kind::String))
        return int(a.toLogical()) - int(b.toLogical());
    return compareNumbers(a.toNumber(), b.toNumber());
}

Value add(const Value &a, const Value &b)
{
    return arithmetic(Arith::Add, a, b);
}

Value subtract(const Value &a, const Value &b)
{
    return arithmetic(Arith::Sub, a, b);
}

Value multiply(const Value &a, const Value &b)
{
    return arithmetic(Arith::Mul, a, b);
}

Value divide(const Value &a, const Value &b)
{
    return arithmetic(Arith::Div, a, b);
}

// (-8)^0.5 gives NaN and so an invalid operation; a power too large for a double gives an
// overflow.
Value power(const Value &a, const Value &b)
{
    if (a.isEmpty() || b.isEmpty())
        throw ERuntimeError::emptyValue();
    return Value::number(checked(std::pow(a.toNumber(), b.toNumber())));
}

// Gives a percent of b: 200 and 15 give 30.
Value percent(const Value &a, const Value &b)
{
    if (a.isEmpty() || b.isEmpty())
        throw ERuntimeError::emptyValue();
    return Value::number(checked(a.toNumber() * b.toNumber() / 100.0));
}

Value logicalAnd(const Value &a, const Value &b)
{
    return logic(Logic::And, a, b);
}

Value logicalOr(const Value &a, const Value &b)
{
    return logic(Logic::Or, a, b);
}

Value logicalXor(const Value &a, const Value &b)
{
    return logic(Logic::Xor, a, b);
}

// A number is complemented bitwise, so NOT 0 is -1 and NOT -1 is 0, matching true and false as
// numbers.
Value logicalNot(const Value &a)
{
    if (a.isEmpty())
        throw ERuntimeError::emptyValue();
    if (a.isNumeric())
        return Value::whole(~wholeOf(a));
    return Value::logical(!a.toLogical());
}

// Any other value is compared with true through compare: a number equals it only as -1, a string
// by its truth value, and an empty value throws.
bool isTrue(const Value &v)
{
    if (v.isLogical())
        return v.logicalValue();
    return compare(v, Value::logical(true)) == 0;
}

} // namespace kv::lang::ValueOps
