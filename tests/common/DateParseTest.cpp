// Reading typed dates and the blank text of an empty date box.
#include "DateParse.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace kv::common;

// Day, month and year are dot-separated groups, and day and month may have one or two digits. With
// today in 2025, "05" reads as 2005 and "99" as 1999. The rejected texts include an impossible
// day, month 13, day 0, a missing group, four groups, a five-digit year and year 0000.
TEST(ReadDateText, GroupsDayMonthYear)
{
    const QDate today(2025, 6, 15);
    EXPECT_EQ(ReadDateText(QStringLiteral("05.01.2005"), today), QDate(2005, 1, 5));
    EXPECT_EQ(ReadDateText(QStringLiteral(" 5.1.2005"), today), QDate(2005, 1, 5));
    EXPECT_EQ(ReadDateText(QStringLiteral("05.01.05"), today), QDate(2005, 1, 5));
    EXPECT_EQ(ReadDateText(QStringLiteral("05.01.99"), today), QDate(1999, 1, 5));
    EXPECT_EQ(ReadDateText(QStringLiteral("29.02.2024"), today), QDate(2024, 2, 29));
    for (const char *bad : {"31.02.2005", "05.13.2005", "00.01.2005", "05.01", "05..2005", "1.2.3.4", "", "  .  .    ",
             "05.01.20051", "05.01.0000"})
        EXPECT_FALSE(ReadDateText(QString::fromUtf8(bad), today).isValid()) << bad;
    // IsValidDateText gives the same verdict without returning the date, so 31 November fails.
    EXPECT_TRUE(IsValidDateText(QStringLiteral("31.12.2005")));
    EXPECT_FALSE(IsValidDateText(QStringLiteral("31.11.2005")));
}

// Any empty, blank-mask or unreadable text falls back to today. A six-digit key "200502" gives the
// first of that month, but month 13 falls back. With no second argument, today is the current
// date.
TEST(ParseDateLenient, FallsBackToToday)
{
    const QDate today(2025, 6, 15);
    EXPECT_EQ(ParseDateLenient(QString(), today), today);
    EXPECT_EQ(ParseDateLenient(QString::fromLatin1(kBlankDateText), today), today);
    EXPECT_EQ(ParseDateLenient(QStringLiteral("200502"), today), QDate(2005, 2, 1));
    EXPECT_EQ(ParseDateLenient(QStringLiteral("200513"), today), today);
    EXPECT_EQ(ParseDateLenient(QStringLiteral("05.01.2005"), today), QDate(2005, 1, 5));
    EXPECT_EQ(ParseDateLenient(QStringLiteral("5.1.05"), today), QDate(2005, 1, 5));
    EXPECT_EQ(ParseDateLenient(QStringLiteral("завтра"), today), today);
    EXPECT_EQ(ParseDateLenient(QString()), QDate::currentDate());
}

// Only digit positions decide blankness: "." or "/" separators among spaces still count as blank,
// and one digit makes the text non-blank. BlankDateToEmpty turns only a blank mask into an empty
// string.
TEST(BlankDateText, OnlyDigitPositionsCount)
{
    EXPECT_TRUE(IsBlankDateText(QStringLiteral("  .  .    ")));
    EXPECT_TRUE(IsBlankDateText(QStringLiteral("  /  /    ")));
    EXPECT_TRUE(IsBlankDateText(QString()));
    EXPECT_FALSE(IsBlankDateText(QStringLiteral("  .  .2005")));
    EXPECT_FALSE(IsBlankDateText(QStringLiteral("01.01.2005")));
    EXPECT_EQ(BlankDateToEmpty(QStringLiteral("  .  .    ")), QString());
    EXPECT_EQ(BlankDateToEmpty(QStringLiteral("01.01.2005")), QStringLiteral("01.01.2005"));
}
