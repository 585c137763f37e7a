// Sums and numbers in words: Russian agreement of numerals, scale words,
// roubles and kopecks.
#include "SumInWords.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kv::common;

namespace {

// One row of the agreement tables: the amount, whether a whole sum still gets a "00" kopeck tail,
// and the expected text as UTF-8 bytes.
struct SumCase {
    double amount;
    bool alwaysKopecks;
    const char *words;
};

} // namespace

TEST(SumInWords, AgreementTable)
{
    // The rows follow the last two digits: 1 takes the singular, 2 to 4 the second form, and 0, 5
    // to 9 and 11 to 14 the plural. So 21 and 101 return to the singular while 111 and 112 stay
    // plural. Thousands take feminine numerals (одна, две) and every other scale word masculine
    // ones. Only the rows at 100 and 2000000 set the flag, which adds "00 копеек" to a whole sum.
    const SumCase cases[] = {
        {1, false, "Один рубль"},
        {2, false, "Два рубля"},
        {4, false, "Четыре рубля"},
        {5, false, "Пять рублей"},
        {10, false, "Десять рублей"},
        {11, false, "Одиннадцать рублей"},
        {12, false, "Двенадцать рублей"},
        {14, false, "Четырнадцать рублей"},
        {19, false, "Девятнадцать рублей"},
        {20, false, "Двадцать рублей"},
        {21, false, "Двадцать один рубль"},
        {22, false, "Двадцать два рубля"},
        {101, false, "Сто один рубль"},
        {111, false, "Сто одиннадцать рублей"},
        {112, false, "Сто двенадцать рублей"},
        {100, false, "Сто рублей"},
        {100, true, "Сто рублей 00 копеек"},
        {1000, false, "Одна тысяча рублей"},
        {2000, false, "Две тысячи рублей"},
        {5000, false, "Пять тысяч рублей"},
        {11000, false, "Одиннадцать тысяч рублей"},
        {21000, false, "Двадцать одна тысяча рублей"},
        {22000, false, "Двадцать две тысячи рублей"},
        {100000, false, "Сто тысяч рублей"},
        {1000000, false, "Один миллион рублей"},
        {2000000, true, "Два миллиона рублей 00 копеек"},
        {5000000, false, "Пять миллионов рублей"},
        {11000000, false, "Одиннадцать миллионов рублей"},
        {1000001, false, "Один миллион один рубль"},
        {1001000, false, "Один миллион одна тысяча рублей"},
        {1234.56, false, "Одна тысяча двести тридцать четыре рубля 56 копеек"},
        {1234567.89, false, "Один миллион двести тридцать четыре тысячи пятьсот шестьдесят семь рублей 89 копеек"},
        {1234567891.23, false,
            "Один миллиард двести тридцать четыре миллиона пятьсот шестьдесят семь тысяч восемьсот девяносто "
            "один рубль 23 копейки"},
        {2e9, false, "Два миллиарда рублей"},
        {3e12, false, "Три триллиона рублей"},
        {5e15, false, "Пять квадриллионов рублей"},
        {1e18, false, "Один квинтиллион рублей"},
        {999e18, false, "Девятьсот девяносто девять квинтиллионов рублей"},
    };
    // The amount is streamed after a failure so the broken row can be found among the many.
    for (const SumCase &c : cases)
        EXPECT_EQ(SumInWords(c.amount, c.alwaysKopecks), QString::fromUtf8(c.words)) << c.amount;
}

TEST(SumInWords, Kopecks)
{
    // Kopecks are always written as two digits, and their word agrees with the kopeck count alone:
    // 21 takes the singular, while 11 and 14 take the plural by the teens rule.
    const SumCase cases[] = {
        {1.01, false, "Один рубль 01 копейка"},
        {2.02, false, "Два рубля 02 копейки"},
        {3.21, false, "Три рубля 21 копейка"},
        {5.11, false, "Пять рублей 11 копеек"},
        {5.14, false, "Пять рублей 14 копеек"},
        {7.5, false, "Семь рублей 50 копеек"},
        {21, true, "Двадцать один рубль 00 копеек"},
        // A sum read at bookkeeping precision: 2.675 is 2 roubles 68 kopecks.
        {2.675, false, "Два рубля 68 копеек"},
        // Rounding to whole kopecks carries into the roubles, never "100 копеек".
        {1.999, false, "Два рубля"},
        {1.999, true, "Два рубля 00 копеек"},
        {0.01, false, "Ноль рублей 01 копейка"},
        {0.5, true, "Ноль рублей 50 копеек"},
        {-1.25, false, "Минус один рубль 25 копеек"},
    };
    for (const SumCase &c : cases)
        EXPECT_EQ(SumInWords(c.amount, c.alwaysKopecks), QString::fromUtf8(c.words)) << c.amount;
}

TEST(SumInWords, ZeroAndValuesOutsideTheWords)
{
    // A zero sum follows the kopeck setting as 500 does.
    for (double zero : {0.0, -0.0, 0.001, -0.004}) {
        // 0.001 and -0.004 both round to no kopecks and lose their minus, so all four inputs,
        // negative zero included, read as a plain zero sum.
        EXPECT_EQ(SumInWords(zero, true), QStringLiteral("Ноль рублей 00 копеек")) << zero;
        EXPECT_EQ(SumInWords(zero, false), QStringLiteral("Ноль рублей")) << zero;
    }
    // 500 is the comparison case: the kopeck flag adds the same "00 копеек" tail to it as it does
    // to zero.
    EXPECT_EQ(SumInWords(500, false), QStringLiteral("Пятьсот рублей"));
    EXPECT_EQ(SumInWords(500, true), QStringLiteral("Пятьсот рублей 00 копеек"));
    // Beyond квинтиллион there is no scale word: digits with the agreed word.
    EXPECT_EQ(SumInWords(1e21, false), QStringLiteral("1000000000000000000000 рублей"));
    // NaN and infinity give an empty string rather than any words.
    EXPECT_EQ(SumInWords(std::numeric_limits<double>::quiet_NaN(), true), QString());
    EXPECT_EQ(SumInWords(std::numeric_limits<double>::infinity(), true), QString());
}

TEST(NumberInWords, WholePartWithGenders)
{
    // NumberInWords spells the whole part alone, with no currency word: thousands take the
    // feminine одна, while the units keep the masculine один.
    EXPECT_EQ(NumberInWords(1001), QStringLiteral("Одна тысяча один"));
    EXPECT_EQ(NumberInWords(2), QStringLiteral("Два"));
    EXPECT_EQ(NumberInWords(2002), QStringLiteral("Две тысячи два"));
    EXPECT_EQ(NumberInWords(22000002), QStringLiteral("Двадцать два миллиона два"));
    // The fraction is cut toward zero rather than rounded: 2.999 reads two and 0.7 reads zero.
    EXPECT_EQ(NumberInWords(2.999), QStringLiteral("Два"));
    // Zero is the only result here that starts in lower case.
    EXPECT_EQ(NumberInWords(0), QStringLiteral("ноль"));
    EXPECT_EQ(NumberInWords(0.7), QStringLiteral("ноль"));
    EXPECT_EQ(NumberInWords(-5), QStringLiteral("Минус пять"));
    // A computed 8 that came out a hair below (7.999999999999999) still reads eight.
    EXPECT_EQ(NumberInWords((0.7 + 0.1) * 10), QStringLiteral("Восемь"));
}

TEST(SumInWords, WordForms)
{
    // RoubleWord works on the digit string: 111 falls in the 11 to 14 exception, and 1023 ends in
    // 3 and takes the second form.
    EXPECT_EQ(RoubleWord(QStringLiteral("111")), QStringLiteral("рублей"));
    EXPECT_EQ(RoubleWord(QStringLiteral("1")), QStringLiteral("рубль"));
    EXPECT_EQ(RoubleWord(QStringLiteral("1023")), QStringLiteral("рубля"));
    // KopeckWord works on a count: 13 is plural by the teens rule, and 94 ends in 4.
    EXPECT_EQ(KopeckWord(1), QStringLiteral("копейка"));
    EXPECT_EQ(KopeckWord(13), QStringLiteral("копеек"));
    EXPECT_EQ(KopeckWord(94), QStringLiteral("копейки"));
}
