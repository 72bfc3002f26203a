/*
 * Checks how injected results are handed out: arm stores a count and a code for one Call, take
 * returns the code and uses up one of the count, and clear drops what is armed.
 */
#include "fault_plan.h"

#include <gtest/gtest.h>

namespace vortaq {
namespace {

TEST(FaultPlanTest, ArmedCodeIsTakenCountTimes)
{
    FaultPlan plan;
    plan.arm(Call::ReadData, 2, 1460);
    EXPECT_EQ(plan.take(Call::ReadData), 1460u);
    EXPECT_EQ(plan.take(Call::ReadData), 1460u);
    EXPECT_EQ(plan.take(Call::ReadData), std::nullopt);
}

TEST(FaultPlanTest, CallsAreArmedApart)
{
    FaultPlan plan;
    plan.arm(Call::StartRing, 1, 170);
    EXPECT_EQ(plan.take(Call::EndRing), std::nullopt);
    EXPECT_EQ(plan.take(Call::StartRing), 170u);
}

TEST(FaultPlanTest, RearmingReplacesAndCountZeroDisarms)
{
    FaultPlan plan;
    plan.arm(Call::WriteDac, 5, 87);
    plan.arm(Call::WriteDac, 1, 21);
    EXPECT_EQ(plan.take(Call::WriteDac), 21u);
    EXPECT_EQ(plan.take(Call::WriteDac), std::nullopt);
    // Armed anew, so that the empty result below comes from the count of 0 and not from the
    // used-up plan.
    plan.arm(Call::WriteDac, 3, 87);
    plan.arm(Call::WriteDac, 0, 87);
    EXPECT_EQ(plan.take(Call::WriteDac), std::nullopt);
}

TEST(FaultPlanTest, ClearDisarmsEverything)
{
    FaultPlan plan;
    plan.arm(Call::GetDevices, 3, 0);
    plan.arm(Call::ReadDigital, 3, 87);
    plan.clear();
    EXPECT_EQ(plan.take(Call::GetDevices), std::nullopt);
    EXPECT_EQ(plan.take(Call::ReadDigital), std::nullopt);
}

} // namespace
} // namespace vortaq
