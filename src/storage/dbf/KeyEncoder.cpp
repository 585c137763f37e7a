/*
 * Turns expression values into key bytes whose byte order matches value order. Numbers and dates
 * become eight bytes of a reordered double, logicals become T or F padded with blanks, and
 * character values are cut or blank-padded to the key length.
 */
#include "KeyEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kv::dbf {

char keyTypeFor(ExprValue::Type type)
{
    return type == ExprValue::Type::Numeric || type == ExprValue::Type::Date ? 'N' : 'C';
}

int keyLengthFor(ExprValue::Type type, int charWidth)
{
    switch (type) {
    case ExprValue::Type::Numeric:
    case ExprValue::Type::Date:
        return 8;
    case ExprValue::Type::Logical:
        return 1;
    case ExprValue::Type::Char:
        break;
    }
    return std::clamp(charWidth, 1, 240);
}

std::string encodeNumberKey(double number)
{
    if (number == 0)
        number = 0; // -0.0 and 0.0 share one key
    uint64_t bits;
    std::memcpy(&bits, &number, sizeof bits);
    // Inverting a negative and setting the sign bit of a positive makes unsigned comparison follow
    // numeric order: 0.0 becomes 0x80 followed by zeros, and -1.0 sorts below it.
    if (bits & 0x8000000000000000ull)
        bits = ~bits;
    else
        bits |= 0x8000000000000000ull;
    std::string out(8, '\0');
    for (int i = 0; i < 8; ++i)
        out[size_t(i)] = char((bits >> (56 - 8 * i)) & 0xFF);
    return out;
}

std::string encodeIntegerKey(double number)
{
    const double clamped = std::clamp(std::round(number), -2147483648.0, 2147483647.0);
    // Flipping the sign bit maps -2147483648 to 0 and 0 to 0x80000000, so the four big-endian
    // bytes sort as the rounded, clamped integers do.
    const uint32_t bits = uint32_t(int32_t(clamped)) ^ 0x80000000u;
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[size_t(i)] = char((bits >> (24 - 8 * i)) & 0xFF);
    return out;
}

double decodeNumberKey(const std::string &key)
{
    if (key.size() < 8)
        return 0;
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = bits << 8 | uint8_t(key[size_t(i)]);
    // Undoes the encoding: a set top bit marks a positive, which only loses that bit, and a clear
    // one marks an inverted negative.
    if (bits & 0x8000000000000000ull)
        bits &= ~0x8000000000000000ull;
    else
        bits = ~bits;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

std::string encodeKey(const ExprValue &value, int keyLength)
{
    switch (value.type) {
    case ExprValue::Type::Numeric:
        return encodeNumberKey(value.num);
    case ExprValue::Type::Date:
        return encodeNumberKey(double(value.julian));
    case ExprValue::Type::Logical:
        return std::string(size_t(std::max(keyLength, 1)), ' ').replace(0, 1, 1, value.log ? 'T' : 'F');
    case ExprValue::Type::Char:
        break;
    }
    std::string out = value.str.substr(0, size_t(keyLength));
    out.resize(size_t(keyLength), ' ');
    return out;
}

} // namespace kv::dbf
