// The overrun controls as the environment gives them.
#include "overrun_controls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace vortaq {
namespace {

// Digits alone are accepted, without sign, space or exponent. 4294967295 is the largest 32-bit
// value; one more has to be refused, since wrapping would turn it into 0, which is itself a valid
// answer and distinct from nullopt.
TEST(OverrunControlsTest, RingScansAreOneWholeNumber)
{
    const struct {
        const char *text;
        std::optional<uint32_t> scans;
    } cases[] = {
        {"20000", 20000},
        {"0", 0},
        {"4294967295", 4294967295u},
        {"", std::nullopt},
        {"x", std::nullopt},
        {"-1", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"4294967296", std::nullopt},
        {"2e4", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ringScansOf(c.text), c.scans) << '"' << c.text << '"';
}

// Exactly two whole numbers with one colon between them. "0:0" parses although it stalls nothing:
// the form is judged here, and whether a stall takes effect is left to armed().
TEST(OverrunControlsTest, StallIsReadColonMilliseconds)
{
    const struct {
        const char *text;
        std::optional<Stall> stall;
    } cases[] = {
        {"5:1000", Stall{5, 1000}}, {"1:1", Stall{1, 1}},           {"0:0", Stall{0, 0}},
        {"5", std::nullopt},        {"5:", std::nullopt},           {":1000", std::nullopt},
        {"5:1000:3", std::nullopt}, {"5;1000", std::nullopt},       {" 5:1000", std::nullopt},
        {"5:-1000", std::nullopt},  {"5:4294967296", std::nullopt}, {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(stallOf(c.text), c.stall) << '"' << c.text << '"';
}

TEST(OverrunControlsTest, StallIsArmedOnlyWithAReadAndATime)
{
    EXPECT_TRUE((Stall{5, 1000}).armed());
    EXPECT_FALSE((Stall{0, 1000}).armed());
    EXPECT_FALSE((Stall{5, 0}).armed());
}

// The environment belongs to the whole process, so both variables are removed before and after
// each test. Without that, a value set here, or one inherited from the shell, would leak into the
// next test.
class OverrunEnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override { unset(); }
    void TearDown() override { unset(); }
    static void unset()
    {
        unsetenv(OverrunControls::kRingScansVariable);
        unsetenv(OverrunControls::kStallVariable);
    }
    static void set(const char *ringScans, const char *stall)
    {
        // The final 1 asks for overwriting; with 0 a second set() in the same test would leave the
        // first values in place.
        setenv(OverrunControls::kRingScansVariable, ringScans, 1);
        setenv(OverrunControls::kStallVariable, stall, 1);
    }
};

TEST_F(OverrunEnvironmentTest, BothVariablesAreRead)
{
    set("20000", "5:1000");
    const OverrunControls controls = OverrunControls::fromEnvironment();
    EXPECT_EQ(controls.ringScans, 20000u);
    EXPECT_EQ(controls.stall, (Stall{5, 1000}));
}

// Each variable is spoiled in turn while the other stays valid. "20k" gives 0 scans but keeps the
// stall, and "5s" gives a default Stall but keeps the 20000.
TEST_F(OverrunEnvironmentTest, AVariableNotInItsFormLeavesOnlyItsControlOff)
{
    set("20k", "5:1000");
    EXPECT_EQ(OverrunControls::fromEnvironment().ringScans, 0u);
    EXPECT_EQ(OverrunControls::fromEnvironment().stall, (Stall{5, 1000}));
    set("20000", "5s");
    EXPECT_EQ(OverrunControls::fromEnvironment().ringScans, 20000u);
    EXPECT_EQ(OverrunControls::fromEnvironment().stall, Stall{});
}

TEST_F(OverrunEnvironmentTest, UnsetIsOff)
{
    const OverrunControls controls = OverrunControls::fromEnvironment();
    EXPECT_EQ(controls.ringScans, 0u);
    EXPECT_FALSE(controls.stall.armed());
}

} // namespace
} // namespace vortaq
