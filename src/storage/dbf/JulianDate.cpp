/*
 * Converts between Gregorian dates, Julian day numbers and the YYYYMMDD text of D fields. An
 * impossible or blank date maps to 0, and 0 or an out-of-range number turns back into eight
 * blanks, so the empty date survives a round trip.
 */
#include "JulianDate.h"

namespace kv::dbf {

int32_t julianFromYmd(int year, int month, int day)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int maxDay = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    if (day > maxDay)
        return 0;
    // Fliegel and Van Flandern's conversion of a proleptic Gregorian date.
    const int a = (14 - month) / 12;
    // Months count from March (a is 1 for January and February, which move to the year before), so
    // the leap day falls last. For 1.1.2000, a is 1, y is 6799 and m is 10, and the result is
    // 2451545.
    const int y = year + 4800 - a;
    const int m = month + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

bool ymdFromJulian(int32_t julian, int &year, int &month, int &day)
{
    // 31.12.9999; anything later comes from damaged bytes, not from a date.
    constexpr int32_t kLastJulian = 5373484;
    if (julian <= 0 || julian > kLastJulian)
        return false;
    const int a = julian + 32044;
    const int b = (4 * a + 3) / 146097;
    const int c = a - 146097 * b / 4;
    const int d = (4 * c + 3) / 1461;
    const int e = c - 1461 * d / 4;
    const int m = (5 * e + 2) / 153;
    day = e - (153 * m + 2) / 5 + 1;
    // m counts months from March, and m / 10 is 1 only for January and February, which belong to
    // the next calendar year.
    month = m + 3 - 12 * (m / 10);
    year = 100 * b + d - 4800 + m / 10;
    return true;
}

int32_t julianFromDtos(std::string_view text)
{
    // Short text, blanks or any non-digit among the first eight bytes give 0.
    if (text.size() < 8)
        return 0;
    int v[3] = {0, 0, 0};
    const int len[3] = {4, 2, 2};
    size_t pos = 0;
    for (int part = 0; part < 3; ++part) {
        for (int k = 0; k < len[part]; ++k, ++pos) {
            const char ch = text[pos];
            if (ch < '0' || ch > '9')
                return 0;
            v[part] = v[part] * 10 + (ch - '0');
        }
    }
    return julianFromYmd(v[0], v[1], v[2]);
}

std::string dtosFromJulian(int32_t julian)
{
    int y, m, d;
    if (!ymdFromJulian(julian, y, m, d) || y > 9999)
        return std::string(8, ' ');
    char buf[9];
    buf[0] = char('0' + y / 1000);
    buf[1] = char('0' + y / 100 % 10);
    buf[2] = char('0' + y / 10 % 10);
    buf[3] = char('0' + y % 10);
    buf[4] = char('0' + m / 10);
    buf[5] = char('0' + m % 10);
    buf[6] = char('0' + d / 10);
    buf[7] = char('0' + d % 10);
    return std::string(buf, 8);
}

} // namespace kv::dbf
