// Clock texts and the remaining-time estimate of progress labels.
#include "TimeText.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace kv::common;

TEST(TimeText, ClockAndEstimate)
{
    EXPECT_EQ(SecondsOfTime(QTime(1, 2, 3)), 3723);
    EXPECT_EQ(SecondsOfTime(QTime()), 0);
    EXPECT_EQ(SecondsToClock(3723), QStringLiteral("01:02:03"));
    EXPECT_EQ(SecondsToClock(0), QStringLiteral("00:00:00"));
    // Hours are not wrapped at 24: 360007 s is 100 h and 7 s. Negative input clamps to zero.
    EXPECT_EQ(SecondsToClock(360007), QStringLiteral("100:00:07"));
    EXPECT_EQ(SecondsToClock(-5), QStringLiteral("00:00:00"));
    // The remaining time scales the elapsed time by the undone share: 10 × 75 / 25 = 30. For the
    // next case, 7 × 7 / 3 = 16.33 is cut to 16. Nothing done gives -1.
    EXPECT_EQ(RemainingSeconds(10, 25, 100), 30);
    EXPECT_EQ(RemainingSeconds(7, 3, 10), 16);
    EXPECT_EQ(RemainingSeconds(10, 100, 100), 0);
    EXPECT_EQ(RemainingSeconds(10, 0, 100), -1);
}
