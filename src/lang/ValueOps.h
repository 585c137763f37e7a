#pragma once
// Comparison, arithmetic and logical operators on values, with the mixing
// rules of the language (strings in Windows-1251 order, date arithmetic,
// whole-number results, bitwise logic on numbers).
#include "Value.h"

#include <cmath>

namespace kv::lang {

namespace ValueOps {

// -1, 0 or 1; throws ERuntimeError for the empty value or a failed conversion.
int compare(const Value &a, const Value &b);

Value add(const Value &a, const Value &b);
Value subtract(const Value &a, const Value &b);
Value multiply(const Value &a, const Value &b);
Value divide(const Value &a, const Value &b);
Value power(const Value &a, const Value &b);
Value percent(const Value &a, const Value &b);

Value logicalAnd(const Value &a, const Value &b);
Value logicalOr(const Value &a, const Value &b);
Value logicalXor(const Value &a, const Value &b);
Value logicalNot(const Value &a);

// The test of IF, CASE and DO WHILE: the value equals the logical true
// (a number only when it is -1).
bool isTrue(const Value &v);

// A floating result checked as the platform's floating-point unit would:
// no number is EInvalidOp, infinity EOverflow.
double checkedSlow(double v);
inline double checked(double v)
{
    return std::isfinite(v) ? v : checkedSlow(v);
}

} // namespace ValueOps

} // namespace kv::lang
