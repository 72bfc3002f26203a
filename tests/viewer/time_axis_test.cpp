// The time axis: steps of 1, 2 or 5, labels in seconds since the start or as the wall clock.
#include "time_axis.h"

#include <gtest/gtest.h>

namespace {

struct StepRow {
    double seconds, pixels;
    double step;
};

class TickSteps : public ::testing::TestWithParam<StepRow> {};

TEST_P(TickSteps, AreTheLeastOneTwoOrFiveThatKeepTheGap)
{
    // The last argument is the least gap between ticks in pixels. For 60 s on 1920 pixels, 2 s
    // would be 64 pixels, too close, and 5 s are 160, so the step is 5.
    const StepRow &r = GetParam();
    EXPECT_DOUBLE_EQ(viewer::tickStep(r.seconds, r.pixels, 100), r.step);
}

INSTANTIATE_TEST_SUITE_P(Rows, TickSteps,
                         ::testing::Values(StepRow{60, 1920, 5}, StepRow{3600, 1920, 200},
                                           StepRow{1, 1000, 0.1}, StepRow{0.002, 1000, 0.0002},
                                           StepRow{60, 600, 10}, StepRow{3600, 1800, 200}));

TEST(TimeTicks, AreLabelledInSecondsWithTheStepsDecimals)
{
    // 0.3 s on 300 pixels make a step of 0.1 s exactly 100 pixels wide; the multiples inside the
    // span are 1.0, 1.1 and 1.2.
    const auto ticks = viewer::timeTicks(0.95, 1.25, 300, std::nullopt, 100);
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_EQ(ticks[0].text, "1.0 s");
    EXPECT_EQ(ticks[2].text, "1.2 s");
    EXPECT_DOUBLE_EQ(ticks[1].seconds, 1.1);
}

TEST(TimeTicks, OnTheWallClockCarryTheStartsMilliseconds)
{
    // The decimals follow the step given as second argument: 0.1 shows one, 0.01 two and 10 none.
    // The start's 750 ms count as well: 07.750 + 0.55 = 08.3.
    const QDateTime start(QDate(2027, 1, 2), QTime(14, 3, 7, 750), Qt::UTC);
    EXPECT_EQ(viewer::timeText(0.55, 0.1, start), "14:03:08.3");
    EXPECT_EQ(viewer::timeText(1.23, 0.1, start), "14:03:09.0"); // 08.98 rounds to the next second
    EXPECT_EQ(viewer::timeText(60, 10, start), "14:04:08");      // 14:04:07.75 to the second
    EXPECT_EQ(viewer::timeText(2.25, 0.01, start), "14:03:10.00");
}

} // namespace
