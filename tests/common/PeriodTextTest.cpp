// Period keys YYYYMM: dates, moves by months and the names reports print.
#include "PeriodText.h"
#include "DayNumber.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace kv::common;

// "min" gives the first day of a YYYYMM key and "max" gives the last, so February 2004 ends on the
// 29th. An eight-digit key with "min" keeps its own day, and trailing blanks are ignored.
TEST(PeriodKeyToDate, MinMaxAndUnreadableKeys)
{
    EXPECT_EQ(PeriodKeyToDate(QStringLiteral("200502"), QStringLiteral("max")), QDate(2005, 2, 28));
    EXPECT_EQ(PeriodKeyToDate(QStringLiteral("200402"), QStringLiteral("max")), QDate(2004, 2, 29));
    EXPECT_EQ(PeriodKeyToDate(QStringLiteral("200502"), QStringLiteral("min")), QDate(2005, 2, 1));
    EXPECT_EQ(PeriodKeyToDate(QStringLiteral("20050215"), QStringLiteral("min")), QDate(2005, 2, 15));
    EXPECT_EQ(PeriodKeyToDate(QStringLiteral("200502  "), QStringLiteral("min")), QDate(2005, 2, 1));
    // Each of these gives NoDate() rather than an invalid QDate: year 0, a selector other than min
    // or max, day 0 or 31 February, a short key, month 13, letters, or an empty key.
    const std::pair<const char *, const char *> unreadable[] = {
        {"000000", "min"},
        {"200502", "mid"},
        {"20050200", "min"},
        {"20050231", "min"},
        {"2005", "min"},
        {"200513", "max"},
        {"2005ab", "max"},
        {"", "max"},
    };
    for (const auto &[key, selector] : unreadable)
        EXPECT_EQ(PeriodKeyToDate(QString::fromLatin1(key), QString::fromLatin1(selector)), NoDate()) << key;
}

TEST(PeriodKeys, MovesAndConversions)
{
    // Month moves cross year ends, so 200511 plus 3 is 200602 and 200501 minus 13 is 200312. An
    // eight-digit key loses its day. A move before year 1, or an unreadable key, gives an empty
    // string.
    EXPECT_EQ(PeriodKeyAddMonths(QStringLiteral("200511"), 3), QStringLiteral("200602"));
    EXPECT_EQ(PeriodKeyAddMonths(QStringLiteral("200501"), -1), QStringLiteral("200412"));
    EXPECT_EQ(PeriodKeyAddMonths(QStringLiteral("200501"), -13), QStringLiteral("200312"));
    EXPECT_EQ(PeriodKeyAddMonths(QStringLiteral("20050115"), 1), QStringLiteral("200502"));
    EXPECT_EQ(PeriodKeyAddMonths(QStringLiteral("000112"), -12), QString());
    EXPECT_EQ(PeriodKeyAddMonths(QStringLiteral("abc"), 1), QString());
    // The flag picks YYYYMM (true) or YYYYMMDD (false), and NoDate() gives an empty key.
    EXPECT_EQ(DateToKey(true, QDate(2005, 1, 5)), QStringLiteral("200501"));
    EXPECT_EQ(DateToKey(false, QDate(2005, 1, 5)), QStringLiteral("20050105"));
    EXPECT_EQ(DateToKey(false, NoDate()), QString());
    EXPECT_EQ(CurrentPeriodDate(QStringLiteral("200502"), QStringLiteral("max")), QDate(2005, 2, 28));
    // Unlike PeriodKeyToDate, CurrentPeriodDate with "min" goes to the first of the month even for
    // a day key.
    EXPECT_EQ(CurrentPeriodDate(QStringLiteral("20050215"), QStringLiteral("min")), QDate(2005, 2, 1));
    EXPECT_EQ(CurrentPeriodDate(QString(), QStringLiteral("min")), NoDate());
}

// Calendar quarters get Roman numerals. January to June is a half year, January to September is "9
// месяцев" and January to December is the year. July to December is written as a plain month
// range. A range within one year names the year once, and a range across years names both. Day
// keys use only year and month, so 1 April to 30 June is the II quarter. An empty key or month 00
// gives an empty string.
TEST(PeriodInWords, QuartersHalfYearsMonthsYears)
{
    const char *const cases[][3] = {
        {"200501", "200503", "I квартал 2005 года"},
        {"200504", "200506", "II квартал 2005 года"},
        {"200507", "200509", "III квартал 2005 года"},
        {"200510", "200512", "IV квартал 2005 года"},
        {"200501", "200506", "I полугодие 2005 года"},
        {"200501", "200509", "9 месяцев 2005 года"},
        {"200501", "200512", "2005 год"},
        {"200504", "200504", "Апрель 2005 года"},
        {"200502", "200504", "Февраль - Апрель 2005 года"},
        {"200507", "200512", "Июль - Декабрь 2005 года"},
        {"200411", "200502", "Ноябрь 2004 года - Февраль 2005 года"},
        {"20050401", "20050630", "II квартал 2005 года"},
        {"", "200501", ""},
        {"200500", "200501", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PeriodInWords(QString::fromLatin1(c[0]), QString::fromLatin1(c[1])), QString::fromUtf8(c[2]))
            << c[0] << "-" << c[1];
}

// The short form drops "года" and joins the months with a hyphen and no blanks.
TEST(PeriodShortText, OneMonthOneYearTwoYears)
{
    EXPECT_EQ(PeriodShortText(QStringLiteral("200504"), QStringLiteral("200504")), QStringLiteral("Апрель 2005"));
    EXPECT_EQ(
        PeriodShortText(QStringLiteral("200502"), QStringLiteral("200504")), QStringLiteral("Февраль-Апрель 2005"));
    EXPECT_EQ(PeriodShortText(QStringLiteral("200411"), QStringLiteral("200502")),
        QStringLiteral("Ноябрь 2004-Февраль 2005"));
}

// The later date comes first. Calendar months are counted with both ends included and the days
// ignored, so 30 November 2005 to 1 February 2006 is 4. A reversed pair or an invalid date gives
// 0.
TEST(MonthsBetween, CountsBothEnds)
{
    EXPECT_EQ(MonthsBetween(QDate(2005, 3, 31), QDate(2005, 1, 1)), 3);
    EXPECT_EQ(MonthsBetween(QDate(2005, 1, 31), QDate(2005, 1, 1)), 1);
    EXPECT_EQ(MonthsBetween(QDate(2006, 2, 1), QDate(2005, 11, 30)), 4);
    EXPECT_EQ(MonthsBetween(QDate(2005, 1, 1), QDate(2005, 3, 1)), 0);
    EXPECT_EQ(MonthsBetween(QDate(), QDate(2005, 3, 1)), 0);
}

// "which" 1 moves the start and 2 moves the end by the given months, and the other end follows if
// the period would become reversed. January plus 5 is June, past the March end, so the end becomes
// June too. A step of 0 reorders the stored months: with a May start and a March end, which 1
// pulls the end up to May, and which 2 pulls the start back to March.
TEST(AdjustPeriodEnds, TheOtherEndFollows)
{
    struct Case {
        int which, months;
        PeriodEnds before, after;
    };
    const Case cases[] = {
        {1, 1, {2005, 1, 2005, 3}, {2005, 2, 2005, 3}},
        {1, 5, {2005, 1, 2005, 3}, {2005, 6, 2005, 6}},
        {1, -1, {2005, 1, 2005, 3}, {2004, 12, 2005, 3}},
        {2, 1, {2005, 1, 2005, 3}, {2005, 1, 2005, 4}},
        {2, -3, {2005, 1, 2005, 3}, {2004, 12, 2004, 12}},
        {2, 10, {2005, 1, 2005, 3}, {2005, 1, 2006, 1}},
        // A month chosen in a list is a step of 0.
        {1, 0, {2005, 5, 2005, 3}, {2005, 5, 2005, 5}},
        {2, 0, {2005, 5, 2005, 3}, {2005, 3, 2005, 3}},
    };
    for (const Case &c : cases) {
        PeriodEnds e = c.before;
        AdjustPeriodEnds(c.which, c.months, e);
        EXPECT_EQ(e.startYear, c.after.startYear) << c.which << " " << c.months;
        EXPECT_EQ(e.startMonth, c.after.startMonth) << c.which << " " << c.months;
        EXPECT_EQ(e.endYear, c.after.endYear) << c.which << " " << c.months;
        EXPECT_EQ(e.endMonth, c.after.endMonth) << c.which << " " << c.months;
    }
}
