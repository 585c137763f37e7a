#pragma once
// Index key bytes from expression values, in FoxPro's layout: characters
// blank-padded to the key length; numbers and dates as big-endian doubles
// with the sign bit flipped (negatives inverted) so that byte order is
// numeric order; logicals as "T" or "F".
#include "ExprValue.h"

#include <string>

namespace kv::dbf {

// Key type of a tag whose expression has this result type: 'C' or 'N'.
char keyTypeFor(ExprValue::Type type);
int keyLengthFor(ExprValue::Type type, int charWidth);

std::string encodeKey(const ExprValue &value, int keyLength);
std::string encodeNumberKey(double number);
// Visual FoxPro's 4-byte key of an Integer field: big-endian with the sign
// bit flipped.
std::string encodeIntegerKey(double number);
// Marker byte that precedes the key of a nullable column (one more key
// byte): nulls sort before every value.
constexpr char kNullKeyMarker = '\0';
constexpr char kValueKeyMarker = char(0x80);
double decodeNumberKey(const std::string &key);

} // namespace kv::dbf
