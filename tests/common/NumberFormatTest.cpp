// Numbers as reports print them: fixed, grouped, roubles and kopecks, words.
#include "NumberFormat.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace kv::common;

namespace {

// Expected texts are written with ordinary spaces, and each space is replaced here by
// kThousandsSeparator, whatever that character is.
QString Grouped(const char *utf8WithBlanks)
{
    return QString::fromUtf8(utf8WithBlanks).replace(QLatin1Char(' '), kThousandsSeparator);
}

} // namespace

// Kind 0 is plain fixed and kind 1 groups thousands. Kind 2 writes roubles and kopecks with a
// blank at each end, kind 3 writes the amount in words with kopecks, and kind 4 writes a whole
// number in words. Kind 9 prints like kind 0.
TEST(FormatNumber, Kinds)
{
    struct Case {
        double value;
        int width, decimals, kind;
        QString text;
    };
    const Case cases[] = {
        {1234.5, 10, 2, 0, QStringLiteral("1234.50")},
        {0, 10, 2, 0, QStringLiteral("0.00")},
        {-0.004, 10, 2, 0, QStringLiteral("0.00")},
        {2.675, 10, 2, 0, QStringLiteral("2.68")},
        {1.005, 10, 2, 0, QStringLiteral("1.01")},
        {2.5, 10, 0, 0, QStringLiteral("3")},
        {-2.5, 10, 0, 0, QStringLiteral("-3")},
        {0.1 + 0.2, 10, 2, 0, QStringLiteral("0.30")},
        // More whole digits than the width: exponent form.
        {12345.6, 4, 2, 0, QStringLiteral("1.235E+4")},
        {1234567.891, 15, 2, 1, Grouped("1 234 567.89")},
        {-1234, 15, 2, 1, Grouped("-1 234.00")},
        {999.5, 10, 0, 1, Grouped("1 000")},
        {123, 10, 2, 1, QStringLiteral("123.00")},
        {12.5, 10, 2, 2, QStringLiteral(" 12 руб. 50 коп. ")},
        {12.999, 10, 2, 2, QStringLiteral(" 13 руб. 00 коп. ")},
        {0.07, 10, 2, 2, QStringLiteral(" 0 руб. 07 коп. ")},
        {100, 10, 2, 3, QStringLiteral("Сто рублей 00 копеек")},
        {1001, 10, 0, 4, QStringLiteral("Одна тысяча один")},
        {5.5, 10, 1, 9, QStringLiteral("5.5")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.width, c.decimals, c.kind, false), c.text) << c.value << " kind " << c.kind;
}

// With the last argument true, zero prints as empty text in kinds 0 to 4, but 0.01 is not treated
// as zero. A nonzero value such as 21 in words prints as usual.
TEST(FormatNumber, BlankIfZeroForEveryKind)
{
    for (int kind = 0; kind <= 4; ++kind) {
        EXPECT_EQ(FormatNumber(0, 10, 2, kind, true), QString()) << kind;
        EXPECT_FALSE(FormatNumber(0.01, 10, 2, kind, true).isEmpty()) << kind;
    }
    EXPECT_EQ(FormatNumber(21, 10, 0, 4, true), QStringLiteral("Двадцать один"));
}

// The decimal character is an argument here rather than fixed to a point.
TEST(FormatFixed, DecimalCharacterAndGrouping)
{
    EXPECT_EQ(FormatFixed(10, 2, QLatin1Char(','), false, 1234.5), QStringLiteral("1234,50"));
    EXPECT_EQ(FormatGrouped(15, 2, QLatin1Char(','), false, 1234567.5), Grouped("1 234 567,50"));
    EXPECT_EQ(FormatGrouped(15, 2, QLatin1Char('.'), true, 0), QString());
    // A width below 1 sets no limit on the whole digits.
    EXPECT_EQ(FormatFixed(0, 0, QLatin1Char('.'), false, 1e15), QStringLiteral("1000000000000000"));
}

// RoundTo returns the value the fixed text would show: 2.675 gives 2.68, -2.5 gives -3, and a
// value below half of the last place gives 0.
TEST(RoundTo, ReadsBackTheFixedText)
{
    EXPECT_DOUBLE_EQ(RoundTo(2, 2.675), 2.68);
    EXPECT_DOUBLE_EQ(RoundTo(0, -2.5), -3);
    EXPECT_DOUBLE_EQ(RoundTo(2, 1e-9), 0);
    EXPECT_DOUBLE_EQ(RoundTo(1, 0.05), 0.1);
}
