#pragma once
// Conversions between xBase values and their text: numbers in STR() and
// VAL() form, numbers stored in N fields, dates typed as dd.mm.yyyy, and
// the comparisons of blank-padded strings. All of it independent of the
// process locale (a Qt application runs under the user's one, where the
// decimal separator may be a comma).
#include <cstdint>
#include <string>
#include <string_view>

namespace kv::dbf::expr {

// Rounds half away from zero to the given decimals (negative: tens,
// hundreds...). The value is first taken to 15 significant digits, so that
// 2.675, stored as 2.67499999..., rounds to 2.68 as a bookkeeper expects.
double roundHalfAway(double value, int decimals);

// Appends exactly `width` characters: the number right-aligned with the
// given decimals. When it does not fit, decimals are dropped one by one;
// when even the integer part does not fit, `width` asterisks.
void appendNumberText(double value, int width, int decimals, std::string &out);

// The remainder of % and MOD(): it takes the sign of the divisor
// (MOD(-7, 3) is 2). b must not be 0.
double modulo(double a, double b);

// VAL(): leading blanks skipped, the longest number at the start read,
// 0 when there is none.
double parseVal(std::string_view text);

// The text of an N or F field: blanks read as 0.
double parseNumericField(const char *bytes, int width);

// CTOD(): "dd.mm.yyyy" or "dd.mm.yy" (any of . / - between the parts);
// 0 for blanks or an impossible date. Two-digit years below 50 are taken
// as 20yy, the others as 19yy.
int32_t parseDateText(std::string_view text);
// "yyyy-mm-dd" (any of . / - between the parts), the unambiguous literal
// {^yyyy-mm-dd}; 0 when impossible.
int32_t parseIsoDateText(std::string_view text);

// DTOC(): "dd.mm.yyyy"; for the empty date the separators stay and the
// digits become blanks ("  .  .    "), as FoxPro shows an empty date.
void appendDateText(int32_t julian, std::string &out);

// Byte order (unsigned), the shorter string padded with blanks.
int comparePadded(std::string_view a, std::string_view b);
// The "=" of strings. With exact off, a equals b when it starts with b (an
// empty b equals anything); with exact on, both are compared with trailing
// blanks ignored.
bool equalsXbase(std::string_view a, std::string_view b, bool exact);

// Only blanks, tabs and line breaks (EMPTY() of a string).
bool isBlank(std::string_view text);

// A numeric argument used as a count or position: truncated toward zero,
// clamped far beyond any string length; NaN reads as 0.
long long toCount(double value);

} // namespace kv::dbf::expr
