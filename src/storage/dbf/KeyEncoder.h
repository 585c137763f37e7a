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
double decodeNumberKey(const std::string &key);

} // namespace kv::dbf
