// The period of a run from the digits SETDATE, the report engine and the
// settings give.
#include "ReportPeriod.h"

#include <gtest/gtest.h>

using kv::lang::ReportPeriod;

namespace {

TEST(ReportPeriodTest, DigitsBecomeDatesAndAreKept)
{
    const QDate noDate(1899, 12, 31);
    struct {
        const char *digits;
        QDate date;
    } cases[] = {
        {"20260200", QDate(2026, 2, 1)}, // day 0: the 1st
        {"202602", QDate(2026, 2, 1)},
        {"20260231", QDate(2026, 2, 28)}, // past the month's end: its last day
        {"20240231", QDate(2024, 2, 29)},
        {"20050320", QDate(2005, 3, 20)},
        {"20000000", noDate}, // no month
        {"00000315", noDate}, // no year
        {"20051315", noDate}, // no such month
        {"", noDate},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.digits);
        const QString digits = QString::fromLatin1(c.digits);
        const ReportPeriod p = ReportPeriod::fromDigits(digits, QStringLiteral("20050320"));
        EXPECT_EQ(p.from, c.date);
        EXPECT_EQ(p.fromText, digits);
        EXPECT_EQ(p.to, QDate(2005, 3, 20));
    }
}

TEST(ReportPeriodTest, WorkingMonthIsBothEnds)
{
    const ReportPeriod p = ReportPeriod::ofMonth(QStringLiteral("202603"));
    EXPECT_EQ(p.from, QDate(2026, 3, 1));
    EXPECT_EQ(p.to, QDate(2026, 3, 1));
    EXPECT_EQ(p.fromText, QStringLiteral("202603"));
    EXPECT_EQ(ReportPeriod::ofMonth(QString()).from, QDate(1899, 12, 31));
}

} // namespace
