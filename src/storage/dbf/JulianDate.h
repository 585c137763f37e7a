#pragma once
// Dates as Julian day numbers, the form FoxPro keeps in index keys.
#include <cstdint>
#include <string>
#include <string_view>

namespace kv::dbf {

// Julian day number of a Gregorian date; 0 when the date is impossible.
int32_t julianFromYmd(int year, int month, int day);
// Splits a Julian day number; false for 0 (the empty date).
bool ymdFromJulian(int32_t julian, int &year, int &month, int &day);
// "YYYYMMDD" as stored in a D field; 0 for blanks or an impossible date.
int32_t julianFromDtos(std::string_view text);
// "YYYYMMDD", or eight blanks for the empty date.
std::string dtosFromJulian(int32_t julian);

} // namespace kv::dbf
