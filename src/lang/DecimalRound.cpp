/*
 * Rounds and formats decimals, with a floating-point shortcut for the common case. scaled
 * multiplies by a power of ten and settles the rounding only when the fraction is clearly away
 * from a half. round and fixed try scaled first. When it declines, they fall back to the common
 * library's RoundTo and FormatFixed.
 */
#include "DecimalRound.h"

#include "NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace kv::lang::DecimalRound {

namespace {

// Exact powers of ten indexed by a count of decimals; 20 is the largest index either path reaches.
const double kPow10[] = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20};

} // namespace

bool scaled(double x, int decimals, int64_t &magnitude)
{
    if (decimals < 0 || decimals > 9 || !std::isfinite(x))
        return false;
    const double r = std::fabs(x) * kPow10[decimals];
    // The 10^9 bound keeps the int64 conversion, and the later division in round, well within the
    // range a double holds exactly.
    if (r >= 1e9)
        return false;
    const double whole = std::floor(r);
    const double frac = r - whole;
    // Near a half the 15-digit text decides; leave it to the exact path.
    if (std::fabs(frac - 0.5) < 1e-5)
        return false;
    magnitude = int64_t(whole) + (frac > 0.5 ? 1 : 0);
    return true;
}

double round(double x, int decimals)
{
    if (!std::isfinite(x))
        return x;
    int64_t m = 0;
    if (scaled(x, decimals, m)) {
        const double v = double(m) / kPow10[decimals];
        return x < 0 ? -v : v;
    }
    if (decimals < 0) {
        // Negative decimals round at a power of ten: round(1234, -2) divides by 100, rounds 12.34
        // to a whole and multiplies back to 1200; k is capped so the table index stays valid.
        const int k = std::min(-decimals, 20);
        return kv::common::RoundTo(0, x / kPow10[k]) * kPow10[k];
    }
    return kv::common::RoundTo(std::min(decimals, 20), x);
}

QString fixed(double x, int width, int decimals)
{
    decimals = std::clamp(decimals, 0, 20);
    int64_t m = 0;
    if (scaled(x, decimals, m)) {
        QString digits = QString::number(m);
        if (decimals > 0) {
            // Pads so a digit stands before the point: m 4 with 2 decimals becomes "004" and then
            // "0.04".
            if (digits.size() <= decimals)
                digits = QString(decimals + 1 - digits.size(), QLatin1Char('0')) + digits;
            digits.insert(digits.size() - decimals, QLatin1Char('.'));
        }
        const int wholeDigits = int(digits.size()) - (decimals > 0 ? decimals + 1 : 0);
        // A zero magnitude gets no sign, so -0.004 with 2 decimals prints "0.00". More whole
        // digits than width falls through to FormatFixed.
        if (width < 1 || wholeDigits <= width)
            return (x < 0 && m != 0 ? QStringLiteral("-") : QString()) + digits;
    }
    return kv::common::FormatFixed(width, decimals, QLatin1Char('.'), false, x);
}

} // namespace kv::lang::DecimalRound
