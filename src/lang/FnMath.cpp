// Arithmetic functions of the language.
#include "DecimalRound.h"
#include "ERuntimeError.h"
#include "StdFunctions.h"
#include "ValueOps.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

namespace kv::lang::stdfn {

namespace {

// Every real result of the functions below goes through ValueOps::checked before it becomes a
// number value.
Value real(double v)
{
    return Value::number(ValueOps::checked(v));
}

// A whole result as a 32-bit integer when it fits.
Value wholeOf(double v)
{
    // The same check as in real runs on v first; then a result that fits 32 bits becomes an
    // integer and a larger one stays a number. For example, FLOOR(3.7) gives the integer 3, while
    // CEILING(3e10) stays a number.
    ValueOps::checked(v);
    if (v >= -2147483648.0 && v <= 2147483647.0)
        return Value::integer(int32_t(v));
    return Value::number(v);
}

Value extreme(const FunctionArgs &a, int sign)
{
    // With no arguments at all, a[0] is the shared zero, so MAX() and MIN() return the number 0.
    // For MAX(3, 7, 7) the index moves to 1 and stays there.
    int best = 0;
    for (int i = 1; i < a.count(); ++i) {
        // Ties keep the earliest argument.
        if (ValueOps::compare(a[i], a[best]) * sign > 0)
            best = i;
    }
    return a[best];
}

} // namespace

Value max(const FunctionArgs &a)
{
    return extreme(a, 1);
}

Value min(const FunctionArgs &a)
{
    return extreme(a, -1);
}

Value sin(const FunctionArgs &a)
{
    return real(std::sin(a.number(0)));
}

Value cos(const FunctionArgs &a)
{
    return real(std::cos(a.number(0)));
}

Value tan(const FunctionArgs &a)
{
    return real(std::tan(a.number(0)));
}

Value arctan(const FunctionArgs &a)
{
    return real(std::atan(a.number(0)));
}

Value asin(const FunctionArgs &a)
{
    return real(std::asin(a.number(0)));
}

Value acos(const FunctionArgs &a)
{
    return real(std::acos(a.number(0)));
}

Value sinh(const FunctionArgs &a)
{
    return real(std::sinh(a.number(0)));
}

Value cosh(const FunctionArgs &a)
{
    return real(std::cosh(a.number(0)));
}

Value tanh(const FunctionArgs &a)
{
    return real(std::tanh(a.number(0)));
}

Value exp(const FunctionArgs &a)
{
    return real(std::exp(a.number(0)));
}

Value abs(const FunctionArgs &a)
{
    // The integer is widened to 64 bits before llabs, so -2147483648 yields 2147483648, which no
    // 32-bit value holds; Value::whole receives the 64-bit result.
    if (a[0].isInteger())
        return Value::whole(std::llabs(int64_t(a[0].integerValue())));
    return real(std::fabs(a.number(0)));
}

Value sqrt(const FunctionArgs &a)
{
    return real(std::sqrt(a.number(0)));
}

Value round(const FunctionArgs &a)
{
    // The decimal count defaults to 0 and is clamped to -20..20 before DecimalRound::round sees
    // it.
    const int decimals = a.given(1) ? a.integer(1) : 0;
    return real(DecimalRound::round(a.number(0), std::clamp(decimals, -20, 20)));
}

Value int_(const FunctionArgs &a)
{
    return real(std::trunc(a.number(0)));
}

Value ceiling(const FunctionArgs &a)
{
    return wholeOf(std::ceil(a.number(0)));
}

Value floor(const FunctionArgs &a)
{
    return wholeOf(std::floor(a.number(0)));
}

Value sign(const FunctionArgs &a)
{
    const double v = a.number(0);
    // A NaN fails both comparisons and gives 0.
    return Value::integer(v > 0 ? 1 : (v < 0 ? -1 : 0));
}

Value rand(const FunctionArgs &a)
{
    // The argument is truncated first, so RAND(0.9) takes the zero branch and returns a double in
    // [0, 1) from the global generator.
    const double n = std::trunc(a.number(0));
    if (n == 0)
        return Value::number(QRandomGenerator::global()->generateDouble());
    // Otherwise the bound is |n| capped at the 32-bit maximum. bounded returns 0..bound-1 and the
    // sign of n is put back, so RAND(-6) gives a whole number from -5 to 0.
    const double bound = std::min(std::fabs(n), 2147483647.0);
    const double r = double(QRandomGenerator::global()->bounded(quint32(bound)));
    return wholeOf(n < 0 ? -r : r);
}

Value mod(const FunctionArgs &a)
{
    // Two integers stay in 64-bit integer arithmetic. C++ % truncates toward zero, so the result
    // takes the sign of x: MOD(-7, 3) is -1.
    if (a[0].isInteger() && a[1].isInteger()) {
        const int64_t x = a[0].integerValue();
        const int64_t y = a[1].integerValue();
        if (y == 0)
            throw ERuntimeError::zeroDivide();
        return Value::whole(x % y);
    }
    const double x = a.number(0);
    const double y = a.number(1);
    if (y == 0)
        throw ERuntimeError::zeroDivide();
    // The real path uses the same truncating rule: -7 - 3*trunc(-2.33) = -7 + 6 = -1, which
    // matches the integer path.
    return real(x - y * std::trunc(x / y));
}

Value pi(const FunctionArgs &)
{
    return Value::number(3.1415926535897932385);
}

Value log(const FunctionArgs &a)
{
    return real(std::log(a.number(0)));
}

Value log10(const FunctionArgs &a)
{
    return real(std::log10(a.number(0)));
}

Value log2(const FunctionArgs &a)
{
    return real(std::log2(a.number(0)));
}

Value logn(const FunctionArgs &a)
{
    // The first argument is the base and the second the value: LOGN(2, 8) = log 8 / log 2 = 3. A
    // base of 1 has log 0 and is reported as a division by zero.
    const double base = std::log(a.number(0));
    if (base == 0)
        throw ERuntimeError::zeroDivide();
    return real(std::log(a.number(1)) / base);
}

Value dtor(const FunctionArgs &a)
{
    return real(a.number(0) * 0.017453292519943295769);
}

Value rtod(const FunctionArgs &a)
{
    return real(a.number(0) * 57.295779513082320877);
}

Value atn2(const FunctionArgs &a)
{
    return real(std::atan2(a.number(0), a.number(1)));
}

Value hypot(const FunctionArgs &a)
{
    return real(std::hypot(a.number(0), a.number(1)));
}

Value factor(const FunctionArgs &a)
{
    // The argument is rounded to the nearest whole number (ties to even in the default rounding
    // mode), so FACTOR(4.6) is 5! = 120. Anything below 1, and NaN, fails the test below and gives
    // 1.
    const double n = std::nearbyint(a.number(0));
    if (!(n >= 1))
        return Value::number(1);
    // 171! and beyond exceed the floating range.
    if (n > 170)
        throw ERuntimeError::overflow();
    double f = 1;
    for (int i = 2; i <= int(n); ++i)
        f *= i;
    return Value::number(f);
}

} // namespace kv::lang::stdfn
