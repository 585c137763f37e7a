// The loose number readers: they take what digits they find.
#include "NumberParse.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kv::common;

// Every digit is kept wherever it stands, and a minus before the first digit makes the result
// negative: "4-5" is 45 and "--5" is -5. Text with no digits gives 0. Values beyond int are
// clamped to its limits.
TEST(DigitsToInt, DigitsAndALeadingMinus)
{
    const std::pair<const char *, int> cases[] = {
        {"123", 123},
        {" -45 ", -45},
        {"4-5", 45},
        {"-", 0},
        {"", 0},
        {"a1b2", 12},
        {"--5", -5},
        {"99999999999", std::numeric_limits<int>::max()},
        {"-99999999999", std::numeric_limits<int>::min()},
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(DigitsToInt(QString::fromUtf8(text)), value) << text;
}

// A comma or a point starts the decimals, and later separators are dropped, so "1.2.3" is 1.23.
// One minus anywhere gives a negative value, as in "12-" giving -12. The two minuses in "-1-2,5"
// give a positive 12.5.
TEST(DigitsToFloat, OddCases)
{
    const std::pair<const char *, double> cases[] = {
        {"-1-2,5", 12.5},
        {"-12", -12},
        {"1.2.3", 1.23},
        {"", 0},
        {"abc", 0},
        {",5", 0.5},
        {"1 234,56", 1234.56},
        {"12-", -12},
        {"0,05", 0.05},
        {"  7  ", 7},
    };
    for (const auto &[text, value] : cases)
        EXPECT_DOUBLE_EQ(DigitsToFloat(QString::fromUtf8(text)), value) << text;
}

// Digits, "+", "-" and "." are kept in their order without any check of form. If nothing is left,
// the result is "0".
TEST(KeepNumericChars, KeepsSignsPointsAndDigits)
{
    EXPECT_EQ(KeepNumericChars(QStringLiteral(" 1 234.5 руб ")), QStringLiteral("1234.5"));
    EXPECT_EQ(KeepNumericChars(QStringLiteral("+-1.2.3")), QStringLiteral("+-1.2.3"));
    EXPECT_EQ(KeepNumericChars(QStringLiteral("абв")), QStringLiteral("0"));
    EXPECT_EQ(KeepNumericChars(QString()), QStringLiteral("0"));
}
