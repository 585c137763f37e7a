// Bit operations on 32-bit whole numbers.
#include "ERuntimeError.h"
#include "StdFunctions.h"

#include <cmath>

namespace kv::lang::stdfn {

namespace {

// The argument as the 32 bits of a whole number (rounded to the nearest).
uint32_t bits(const FunctionArgs &a, int i)
{
    // std::nearbyint follows the current rounding mode; in the default mode halves go to even, so
    // 2.5 becomes 2.
    const double v = std::nearbyint(a.number(i));
    // Written as a negated range test so that NaN fails too; the bound keeps the int64 conversion
    // defined.
    if (!(v >= -9.2e18 && v <= 9.2e18))
        throw ERuntimeError::overflow();
    // Only the low 32 bits are kept: 4294967297 becomes 1.
    return uint32_t(int64_t(v));
}

Value fromBits(uint32_t v)
{
    // The bits read back as a signed number, so all bits set gives -1.
    return Value::integer(int32_t(v));
}

int shiftOf(const FunctionArgs &a)
{
    // The shift count is taken modulo 32: a shift of 33 acts as a shift of 1, and a negative count
    // uses its low five bits.
    return int(bits(a, 1) & 31u);
}

} // namespace

Value bitand_(const FunctionArgs &a)
{
    return fromBits(bits(a, 0) & bits(a, 1));
}

Value bitor_(const FunctionArgs &a)
{
    return fromBits(bits(a, 0) | bits(a, 1));
}

Value bitxor(const FunctionArgs &a)
{
    return fromBits(bits(a, 0) ^ bits(a, 1));
}

Value bitnot(const FunctionArgs &a)
{
    return fromBits(~bits(a, 0));
}

Value bitlshift(const FunctionArgs &a)
{
    return fromBits(bits(a, 0) << shiftOf(a));
}

Value bitrshift(const FunctionArgs &a)
{
    // The shift is unsigned, so zeros come in from the left: -1 shifted right by 28 gives 15.
    return fromBits(bits(a, 0) >> shiftOf(a));
}

Value bitclear(const FunctionArgs &a)
{
    const uint32_t v = bits(a, 0);
    const double n = a.number(1);
    // A bit number outside 0 to 31, or NaN, returns the value unchanged instead of failing.
    if (!(n >= 0 && n <= 31))
        return fromBits(v);
    // A fractional bit number is truncated, so 3.7 clears bit 3.
    return fromBits(v & ~(1u << int(n)));
}

Value bitset(const FunctionArgs &a)
{
    const uint32_t v = bits(a, 0);
    const double n = a.number(1);
    if (!(n >= 0 && n <= 31))
        return fromBits(v);
    return fromBits(v | (1u << int(n)));
}

} // namespace kv::lang::stdfn
