/*
 * Checks how an asked scan rate becomes a whole divisor of 10 MHz, with the real rate and period
 * that follow from it, and which rates are refused.
 */
#include "scan_clock.h"

#include <gtest/gtest.h>

#include <limits>

namespace vortaq {
namespace {

// 40 MHz would round to a divisor of 0 and is held at 1.
TEST(ScanClockTest, TakesTheNearestDivisorOfTenMegahertz)
{
    const struct {
        double asked;
        uint32_t divisor;
    } cases[] = {
        {30722, 325}, {25000, 400}, {360, 27778}, {1, 10'000'000},
        {10e6, 1},    {40e6, 1},    {3.0e6, 3},   {0.0024, 4'166'666'667},
    };
    for (const auto &c : cases) {
        const auto clock = ScanClock::forRate(c.asked);
        ASSERT_TRUE(clock) << c.asked;
        EXPECT_EQ(clock->divisor(), c.divisor) << c.asked;
        EXPECT_EQ(clock->realHz(), 1e7 / c.divisor) << c.asked;
        EXPECT_EQ(clock->period(), std::chrono::nanoseconds(100) * c.divisor) << c.asked;
    }
}

// 0.002 Hz would need a divisor of 5,000,000,000, beyond 32 bits, while the 4,166,666,667 for
// 0.0024 Hz still fits.
TEST(ScanClockTest, RefusesRatesNoDivisorGives)
{
    for (const double asked : {0.0, -1.0, 0.002, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(ScanClock::forRate(asked)) << asked;
}

} // namespace
} // namespace vortaq
