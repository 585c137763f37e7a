/*
 * Reads the argument slots. Any index at or past the count yields one shared zero number, and
 * integer() rejects NaN, truncates toward zero and clamps to 32 bits, so 3e10 gives 2147483647 and
 * -2.7 gives -2.
 */
#include "FunctionArgs.h"

#include "ERuntimeError.h"

#include <cmath>

namespace kv::lang {

namespace {
const Value kZero = Value::number(0);
}

const Value &FunctionArgs::operator[](int i) const
{
    return i < count_ ? *slots_[i] : kZero;
}

int FunctionArgs::integer(int i) const
{
    const double v = number(i);
    if (std::isnan(v))
        throw ERuntimeError::invalidOp();
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return int(std::trunc(v));
}

} // namespace kv::lang
