/*
 * Checks that arming a call makes take hand out the chosen code a set number of times and then
 * nullopt. Every test builds its own plan, so no armed code carries over from one to the next.
 */
#include "fault_plan.h"

#include <gtest/gtest.h>

namespace vortaq {
namespace {

TEST(FaultPlanTest, ArmedCodeIsTakenCountTimes)
{
    FaultPlan plan;
    plan.arm(Call::ADC_ReadData, 2, 1460);
    EXPECT_EQ(plan.take(Call::ADC_ReadData), 1460u);
    EXPECT_EQ(plan.take(Call::ADC_ReadData), 1460u);
    EXPECT_EQ(plan.take(Call::ADC_ReadData), std::nullopt);
}

TEST(FaultPlanTest, CallsAreArmedApart)
{
    FaultPlan plan;
    plan.arm(Call::ADC_FullStartRing, 1, 170);
    EXPECT_EQ(plan.take(Call::ADC_BulkContinuousEnd), std::nullopt);
    EXPECT_EQ(plan.take(Call::ADC_FullStartRing), 170u);
}

TEST(FaultPlanTest, RearmingReplacesAndCountZeroDisarms)
{
    FaultPlan plan;
    plan.arm(Call::DACDirect, 5, 87);
    // Replaces the five pending 87s instead of queueing behind them: one 21 comes out, then
    // nothing.
    plan.arm(Call::DACDirect, 1, 21);
    EXPECT_EQ(plan.take(Call::DACDirect), 21u);
    EXPECT_EQ(plan.take(Call::DACDirect), std::nullopt);
    plan.arm(Call::DACDirect, 3, 87);
    plan.arm(Call::DACDirect, 0, 87);
    EXPECT_EQ(plan.take(Call::DACDirect), std::nullopt);
}

TEST(FaultPlanTest, ClearDisarmsEverything)
{
    FaultPlan plan;
    // Armed with code 0, which the optional result keeps apart from nothing armed.
    plan.arm(Call::GetDevices, 3, 0);
    plan.arm(Call::DIO_ReadAll, 3, 87);
    plan.clear();
    EXPECT_EQ(plan.take(Call::GetDevices), std::nullopt);
    EXPECT_EQ(plan.take(Call::DIO_ReadAll), std::nullopt);
}

} // namespace
} // namespace vortaq
