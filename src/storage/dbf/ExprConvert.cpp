// Locale-free number and date text of expressions (see ExprConvert.h).
#include "ExprConvert.h"

#include "JulianDate.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace kv::dbf::expr {

namespace {

constexpr double kPow10[]
    = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
constexpr int kMaxDecimals = 18;

// The value written with 15 significant digits and read back: removes the
// noise of binary fractions (x.xx4999999...) before rounding.
double snap15(double v)
{
    if (v == 0 || !std::isfinite(v))
        return v;
    char buf[40];
    const auto w = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
    double out = v;
    std::from_chars(buf, w.ptr, out);
    return out;
}

// Rounds a scaled value half away from zero to an integer. Only a value next
// to the .5 boundary can be tipped by binary noise, and only those pay for
// the 15-digit round trip: STR() of every record of a large table stays cheap.
double roundScaled(double s)
{
    const double fraction = std::fabs(s - std::trunc(s));
    if (std::fabs(fraction - 0.5) > 1e-13 * std::max(1.0, std::fabs(s)))
        return std::round(s);
    return std::round(snap15(s));
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Text of the value with exactly `decimals` decimals, no padding.
void formatFixed(double value, int decimals, std::string &s)
{
    s.clear();
    const double scaled = roundScaled(value * kPow10[decimals]);
    if (std::fabs(scaled) < 9.0e15) {
        long long n = static_cast<long long>(scaled);
        const bool negative = n < 0;
        if (negative)
            n = -n;
        char digits[24];
        int len = 0;
        do {
            digits[len++] = char('0' + n % 10);
            n /= 10;
        } while (n != 0);
        while (len <= decimals)
            digits[len++] = '0';
        if (negative)
            s.push_back('-');
        for (int i = len - 1; i >= 0; --i) {
            s.push_back(digits[i]);
            if (i == decimals && decimals > 0)
                s.push_back('.');
        }
        return;
    }
    // Too large for the decimals to matter: the plain fixed notation.
    char buf[400];
    const auto w = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (w.ec == std::errc())
        s.assign(buf, w.ptr);
}

} // namespace

double roundHalfAway(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    decimals = std::clamp(decimals, -kMaxDecimals, kMaxDecimals);
    if (decimals >= 0) {
        if (std::fabs(value) >= 4.5e15)
            return value; // no fraction left to round
        const double p = kPow10[decimals];
        const double scaled = value * p;
        if (!std::isfinite(scaled))
            return value;
        return roundScaled(scaled) / p;
    }
    const double p = kPow10[-decimals];
    return roundScaled(value / p) * p;
}

void appendNumberText(double value, int width, int decimals, std::string &out)
{
    if (width <= 0)
        return;
    if (std::isfinite(value)) {
        std::string s;
        for (int d = std::clamp(decimals, 0, kMaxDecimals); d >= 0; --d) {
            formatFixed(value, d, s);
            if (s.size() <= size_t(width)) {
                out.append(size_t(width) - s.size(), ' ');
                out += s;
                return;
            }
        }
    }
    out.append(size_t(width), '*');
}

double modulo(double a, double b)
{
    double r = std::fmod(a, b);
    if (r != 0 && ((r < 0) != (b < 0)))
        r += b;
    return r;
}

double parseVal(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // from_chars would also take "inf" and "nan"; VAL wants digits.
    const bool startsNumber
        = i < text.size() && (isDigit(text[i]) || (text[i] == '.' && i + 1 < text.size() && isDigit(text[i + 1])));
    if (!startsNumber)
        return 0;
    double v = 0;
    const auto r = std::from_chars(text.data() + i, text.data() + text.size(), v);
    if (r.ec != std::errc())
        return 0;
    return negative ? -v : v;
}

double parseNumericField(const char *bytes, int width)
{
    // Fast path for the usual "   -1234.56": up to 15 digits are exact in a
    // double, and one division by an exact power of ten rounds correctly.
    // Some writers pad with NUL bytes where FoxPro puts blanks.
    int i = 0;
    while (i < width && (bytes[i] == ' ' || bytes[i] == '\0'))
        ++i;
    if (i == width)
        return 0;
    const int start = i;
    bool negative = false;
    if (bytes[i] == '-' || bytes[i] == '+') {
        negative = bytes[i] == '-';
        ++i;
    }
    long long mantissa = 0;
    int digits = 0;
    int fraction = -1;
    for (; i < width; ++i) {
        const char c = bytes[i];
        if (isDigit(c)) {
            if (++digits > 15)
                return parseVal(std::string_view(bytes + start, size_t(width - start)));
            mantissa = mantissa * 10 + (c - '0');
            if (fraction >= 0)
                ++fraction;
        } else if (c == '.' && fraction < 0) {
            fraction = 0;
        } else {
            break;
        }
    }
    for (int k = i; k < width; ++k)
        if (bytes[k] != ' ' && bytes[k] != '\0')
            return parseVal(std::string_view(bytes + start, size_t(width - start)));
    double v = double(mantissa);
    if (fraction > 0)
        v /= kPow10[fraction];
    return negative ? -v : v;
}

namespace {

// Reads up to maxDigits digits; false when there is none.
bool readNumber(std::string_view s, size_t &i, int maxDigits, int &value, int &count)
{
    value = 0;
    count = 0;
    while (i < s.size() && isDigit(s[i]) && count < maxDigits) {
        value = value * 10 + (s[i] - '0');
        ++count;
        ++i;
    }
    return count > 0;
}

bool readSeparator(std::string_view s, size_t &i)
{
    if (i < s.size() && (s[i] == '.' || s[i] == '/' || s[i] == '-')) {
        ++i;
        return true;
    }
    return false;
}

std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

} // namespace

int32_t parseDateText(std::string_view text)
{
    text = trimBlanks(text);
    size_t i = 0;
    int day, month, year, n;
    if (!readNumber(text, i, 2, day, n) || !readSeparator(text, i) || !readNumber(text, i, 2, month, n)
        || !readSeparator(text, i) || !readNumber(text, i, 4, year, n))
        return 0;
    // A time of day may follow after a blank; anything else glued on is wrong.
    if (i < text.size() && !isSpace(text[i]))
        return 0;
    if (n <= 2)
        year += year < 50 ? 2000 : 1900;
    return julianFromYmd(year, month, day);
}

int32_t parseIsoDateText(std::string_view text)
{
    text = trimBlanks(text);
    size_t i = 0;
    int day, month, year, n;
    if (!readNumber(text, i, 4, year, n) || n != 4 || !readSeparator(text, i) || !readNumber(text, i, 2, month, n)
        || !readSeparator(text, i) || !readNumber(text, i, 2, day, n) || i != text.size())
        return 0;
    return julianFromYmd(year, month, day);
}

void appendDateText(int32_t julian, std::string &out)
{
    int y, m, d;
    if (!ymdFromJulian(julian, y, m, d) || y > 9999) {
        out += "  .  .    ";
        return;
    }
    const char text[10] = {char('0' + d / 10), char('0' + d % 10), '.', char('0' + m / 10), char('0' + m % 10), '.',
        char('0' + y / 1000), char('0' + y / 100 % 10), char('0' + y / 10 % 10), char('0' + y % 10)};
    out.append(text, sizeof text);
}

int comparePadded(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    if (n > 0) {
        const int c = std::memcmp(a.data(), b.data(), n);
        if (c != 0)
            return c < 0 ? -1 : 1;
    }
    const std::string_view tail = a.size() > n ? a.substr(n) : b.substr(n);
    const int sign = a.size() > n ? 1 : -1;
    for (const char ch : tail) {
        const auto u = static_cast<unsigned char>(ch);
        if (u != ' ')
            return u > ' ' ? sign : -sign;
    }
    return 0;
}

bool equalsXbase(std::string_view a, std::string_view b, bool exact)
{
    if (exact)
        return comparePadded(a, b) == 0;
    if (a.size() < b.size())
        return false;
    return b.empty() || std::memcmp(a.data(), b.data(), b.size()) == 0;
}

bool isBlank(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), isSpace);
}

long long toCount(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<long long>(std::clamp(std::trunc(value), -1e12, 1e12));
}

} // namespace kv::dbf::expr
