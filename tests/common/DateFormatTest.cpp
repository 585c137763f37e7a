// Dates as Russian text: the numbered formats, names, ranges, month lengths
// and the day numbers of the language.
#include "DateFormat.h"
#include "DayNumber.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace kv::common;

// Kinds 0 to 16 index the expected array in order, so adding a kind means adding an entry here and
// raising the loop bound. Any kind outside that range, such as 17 or -1, gives an empty string.
TEST(FormatDate, AllKindsOnAWednesday)
{
    // 5 January 2005 is a Wednesday, and its one-digit day and month show which kinds pad with
    // zeros. Kind 0 gives "05.01.2005", while kinds 5 and 14 keep the bare "5".
    const QDate date(2005, 1, 5);
    const char *const expected[] = {
        "05.01.2005",
        "Среда, 05 января 2005 года",
        "05 января 2005 года",
        "05.01.05",
        "2005-01-05",
        "5-Янв-05",
        "05/01/2005",
        "Январь 2005 года",
        "2005 Январь",
        "Янв-05",
        "05-Янв",
        "2005-01",
        "01-2005",
        "\"05\" января 2005 года",
        "5.01.2005",
        "05 января 2005",
        "5 января 2005",
    };
    for (int kind = 0; kind <= 16; ++kind)
        EXPECT_EQ(FormatDate(kind, date), QString::fromUtf8(expected[kind])) << "kind " << kind;
    EXPECT_EQ(FormatDate(17, date), QString());
    EXPECT_EQ(FormatDate(-1, date), QString());
}

// A December date from 1999 checks the two-digit year "99" and the genitive month in kinds 1 and
// 16. A May date checks that the short month name can equal the full name "Май".
TEST(FormatDate, OtherDates)
{
    const QDate saturday(1999, 12, 25);
    EXPECT_EQ(FormatDate(1, saturday), QStringLiteral("Суббота, 25 декабря 1999 года"));
    EXPECT_EQ(FormatDate(5, saturday), QStringLiteral("25-Дек-99"));
    EXPECT_EQ(FormatDate(14, saturday), QStringLiteral("25.12.1999"));
    EXPECT_EQ(FormatDate(16, saturday), QStringLiteral("25 декабря 1999"));
    const QDate may(2024, 5, 1);
    EXPECT_EQ(FormatDate(1, may), QStringLiteral("Среда, 01 мая 2024 года"));
    EXPECT_EQ(FormatDate(5, may), QStringLiteral("1-Май-24"));
    EXPECT_EQ(FormatDate(13, may), QStringLiteral("\"01\" мая 2024 года"));
    // Kind 3 keeps only the last two digits of the year, so 2000 prints as "00". The day and month
    // still get their leading zeros.
    EXPECT_EQ(FormatDate(3, QDate(2000, 3, 9)), QStringLiteral("09.03.00"));
}

// An invalid QDate and the NoDate() value print empty text in every kind. A range whose two ends
// are both empty is empty too.
TEST(FormatDate, NoDatePrintsNothing)
{
    for (int kind = 0; kind <= 16; ++kind) {
        EXPECT_EQ(FormatDate(kind, QDate()), QString()) << kind;
        EXPECT_EQ(FormatDate(kind, NoDate()), QString()) << kind;
    }
    EXPECT_EQ(DateRangeText(QDate(), QDate()), QString());
}

// MonthName accepts 1..12 only. WeekdayNumber counts Monday as 1 and Sunday as 7, and 2 June 2024
// is a Sunday. With both flags off, DateWithMonthWord leaves only the genitive month and the year.
// With both on, it adds the zero-padded day and the word "года". MonthYearWord's flag puts the
// year first and drops "года".
TEST(DateText, NamesAndWords)
{
    EXPECT_EQ(MonthName(1), QStringLiteral("Январь"));
    EXPECT_EQ(MonthName(12), QStringLiteral("Декабрь"));
    EXPECT_EQ(MonthName(13), QString());
    EXPECT_EQ(MonthName(0), QString());
    EXPECT_EQ(WeekdayName(QDate(2024, 6, 2)), QStringLiteral("Воскресенье"));
    EXPECT_EQ(WeekdayName(QDate(2024, 6, 3)), QStringLiteral("Понедельник"));
    EXPECT_EQ(WeekdayNumber(QDate(2024, 6, 2)), 7);
    EXPECT_EQ(WeekdayNumber(QDate(2024, 6, 3)), 1);
    EXPECT_EQ(DateWithMonthWord(false, false, QDate(2005, 3, 8)), QStringLiteral("марта 2005"));
    EXPECT_EQ(DateWithMonthWord(true, true, QDate(2005, 3, 8)), QStringLiteral("08 марта 2005 года"));
    EXPECT_EQ(MonthYearWord(false, QDate(2005, 8, 1)), QStringLiteral("Август 2005 года"));
    EXPECT_EQ(MonthYearWord(true, QDate(2005, 8, 1)), QStringLiteral("2005 Август"));
}

// DateRangeText joins two dates in the kind-0 form with " - ", and gives a single date when both
// ends are equal. DatePart picks a field by letter: y, m and D give year, month and day, and an
// unknown letter such as "w" gives 0.
TEST(DateText, RangesAndParts)
{
    EXPECT_EQ(DateRangeText(QDate(2005, 1, 1), QDate(2005, 3, 31)), QStringLiteral("01.01.2005 - 31.03.2005"));
    EXPECT_EQ(DateRangeText(QDate(2005, 1, 1), QDate(2005, 1, 1)), QStringLiteral("01.01.2005"));
    const QDate d(2005, 7, 9);
    EXPECT_EQ(DatePart(QStringLiteral("y"), d), 2005);
    EXPECT_EQ(DatePart(QStringLiteral("m"), d), 7);
    EXPECT_EQ(DatePart(QStringLiteral("D"), d), 9);
    EXPECT_EQ(DatePart(QStringLiteral("w"), d), 0);
}

TEST(DateText, MonthLengths)
{
    // Gregorian leap rules apply: 2000 is divisible by 400 and is a leap year, while 1900 is
    // divisible by 100 only and is not.
    EXPECT_EQ(DaysInMonth(2, 2000), 29);
    EXPECT_EQ(DaysInMonth(2, 1900), 28);
    EXPECT_EQ(DaysInMonth(2, 2024), 29);
    EXPECT_EQ(DaysInMonth(2, 2023), 28);
    EXPECT_EQ(DaysInMonth(4, 2023), 30);
    EXPECT_EQ(DaysInMonth(12, 2023), 31);
    // A month outside 1..12 has 0 days, and LastDayOfMonth then returns an invalid date.
    EXPECT_EQ(DaysInMonth(13, 2023), 0);
    EXPECT_EQ(LastDayOfMonth(2, 2024), QDate(2024, 2, 29));
    EXPECT_FALSE(LastDayOfMonth(0, 2024).isValid());
}

// Day 0 is 30 December 1899, so 5 January 2005 is day 38357. The fraction is the time of day, so
// 18:00 adds 0.75. DateOfDayNumber drops the fraction toward zero: 38357.75 gives 5 January and
// -1.5 gives day -1, which is 29 December. A number far out of range gives an invalid date.
TEST(DayNumber, DayZeroIs30December1899)
{
    EXPECT_EQ(DayNumberOfDate(QDate(1899, 12, 30)), 0);
    // NoDate() and an invalid QDate both map to day 1, which is 31 December 1899. IsNoDate treats
    // that day as empty, while day 0 stays a real date.
    EXPECT_EQ(DayNumberOfDate(NoDate()), 1);
    EXPECT_EQ(DayNumberOfDate(QDate(2005, 1, 5)), 38357);
    EXPECT_EQ(DayNumberOfDate(QDate()), 1);
    EXPECT_EQ(DateOfDayNumber(38357.75), QDate(2005, 1, 5));
    EXPECT_EQ(DateOfDayNumber(-1.5), QDate(1899, 12, 29));
    EXPECT_FALSE(DateOfDayNumber(1e12).isValid());
    EXPECT_DOUBLE_EQ(DayNumberOfDateTime(QDateTime(QDate(2005, 1, 5), QTime(18, 0))), 38357.75);
    EXPECT_TRUE(IsNoDate(QDate()));
    EXPECT_TRUE(IsNoDate(QDate(1899, 12, 31)));
    EXPECT_FALSE(IsNoDate(QDate(1899, 12, 30)));
}
