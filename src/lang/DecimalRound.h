#pragma once
// Rounding to decimals as the language does it: the number is written with
// at most 15 significant digits and that text is rounded half away from
// zero, so 2.675 rounds to 2.68 and not as its binary neighbour would.
// The common case is decided in floating point without building text.
#include <QString>
#include <cstdint>

namespace kv::lang {

namespace DecimalRound {

// |x| × 10^decimals rounded, when that is below 10^9 and clearly decided;
// false sends the caller to the exact text-based path.
bool scaled(double x, int decimals, int64_t &magnitude);
// x rounded to the decimals (0 to 20; negative: to tens, hundreds ...).
double round(double x, int decimals);
// Fixed notation: at most `width` digits before the point (more switch to
// exponent form; width below 1: no limit), `decimals` after it (0 to 20).
QString fixed(double x, int width, int decimals);

} // namespace DecimalRound

} // namespace kv::lang
