// The command built from a block and what the driver made of it.
#include "block.h"
#include "board.h"
#include "scan_command.h"
#include "scripted_board.h"

#include <vortaq/result_codes.h>

#include <gtest/gtest.h>

#include <cmath>

namespace vortaq_comedi::testing {
namespace {

using vortaq::kInvalidParameter;
using vortaq::kOk;

struct RateCase {
    double askedHz;
    unsigned channels;
    unsigned scanPeriodNs; // after the driver's rounding to whole microseconds
};

// Each case starts a ring through Board and reads back what the scripted driver was handed, so the
// whole path from block to comedi_cmd is under test, including the rounding done by the command
// test on the way.
class CommandRate : public ::testing::TestWithParam<RateCase> {};

// The asked rate is turned into a period, which the driver's test then rounds. For 30722 Hz the
// period is about 32550 ns, rounded to 33000 ns, so the rate written back is 1e9 / 33000, about
// 30303.03 Hz.
TEST_P(CommandRate, RunsAtTheDriversRoundedPeriodAndWritesItBack)
{
    const RateCase c = GetParam();
    ScriptedBoard b;
    Board board(b.file(), "/dev/comedi0", [](const std::string &) {});
    auto block = blockFor(0, c.channels - 1);
    std::uint32_t size = 21;
    double hz = c.askedHz;
    // The rate is passed by address because a successful start overwrites it with the rate that
    // really runs.
    ASSERT_EQ(board.startRing({block.data(), &size, ":NONE:", &hz, 1 << 16}), kOk);
    // An assertion that ends the test, since the next line indexes the first element.
    ASSERT_EQ(b.started.size(), 1u);
    const comedi_cmd &cmd = b.started[0];
    EXPECT_EQ(cmd.start_src, unsigned(TRIG_NOW));
    EXPECT_EQ(cmd.scan_begin_src, unsigned(TRIG_TIMER));
    EXPECT_EQ(cmd.scan_begin_arg, c.scanPeriodNs);
    EXPECT_EQ(cmd.convert_src, unsigned(TRIG_TIMER));
    EXPECT_EQ(cmd.scan_end_arg, c.channels);
    EXPECT_EQ(cmd.stop_src, unsigned(TRIG_NONE));
    EXPECT_EQ(cmd.stop_arg, 0u);
    EXPECT_DOUBLE_EQ(hz, 1e9 / c.scanPeriodNs);
    // The channels are taken from the board's own copy: the chanlist pointer inside the recorded
    // command belongs to the caller and may no longer point at live memory.
    ASSERT_EQ(b.startedChannels.size(), c.channels);
    for (unsigned i = 0; i < c.channels; ++i) {
        EXPECT_EQ(CR_CHAN(b.startedChannels[i]), i);
        // Index 0 is the -10 to 10 V entry in the default subdevice's range list.
        EXPECT_EQ(CR_RANGE(b.startedChannels[i]), 0u) << "the +-10 V range";
        EXPECT_EQ(CR_AREF(b.startedChannels[i]), unsigned(AREF_GROUND));
    }
}

// The last case holds only while the convert period rounds to 0. Two conversions of 1000 ns would
// stretch the scan to 2000 ns in the scripted test, not the 1000 ns expected.
INSTANTIATE_TEST_SUITE_P(Cases, CommandRate,
                         ::testing::Values(RateCase{10000, 3, 100000}, RateCase{100000, 3, 10000},
                                           RateCase{30722, 3, 33000}, RateCase{25000, 8, 40000},
                                           RateCase{360, 1, 2778000}, RateCase{1e6, 2, 1000}));

struct SettleCase {
    const char *name;
    // Positive numbers are comedi's test stages, 0 means the command holds as it is, and a
    // negative number is an errno value. Once the list is used up, the board falls back to its
    // rounding test.
    std::vector<int> stages; // what the driver's test answers, in turn
    std::uint32_t code;
};

class Settle : public ::testing::TestWithParam<SettleCase> {};

// Stages 3 and 4 mean that the driver adjusted something and should be asked again; 1, 2 and 5 are
// refusals that asking again would not change.
TEST_P(Settle, HoldsOrGivesTheCode)
{
    ScriptedBoard b;
    b.testStages = GetParam().stages;
    ScanRequest request{0, {CR_PACK(0, 0, AREF_GROUND)}, 1000};
    auto scan = buildCommand(request, b.sources);
    ASSERT_TRUE(scan);
    auto file = b.file();
    EXPECT_EQ(settleCommand(*file, *scan), GetParam().code);
}

// The list of nine fours has to be at least as long as the number of tries settleCommand makes. A
// tenth try would reach the rounding test, which answers 0 for settled timings, and the case would
// end in kOk.
INSTANTIATE_TEST_SUITE_P(
    Cases, Settle,
    ::testing::Values(SettleCase{"holds_at_once", {0}, kOk},
                      SettleCase{"adjusted_then_holds", {3, 4, 0}, kOk},
                      SettleCase{"sources_refused", {1}, kInvalidParameter},
                      SettleCase{"sources_incompatible", {2}, kInvalidParameter},
                      SettleCase{"channel_list_refused", {5}, kInvalidParameter},
                      SettleCase{"never_settles", {4, 4, 4, 4, 4, 4, 4, 4, 4}, kInvalidParameter},
                      SettleCase{"test_fails_busy", {-EBUSY}, vortaq::kBusy}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Command, ConversionsAllAtOnceWhereTheBoardHasNoConvertTimer)
{
    ScriptedBoard b;
    // The default mask offers both TRIG_NOW and TRIG_TIMER; leaving only TRIG_NOW takes away the
    // choice.
    b.sources.convert_src = TRIG_NOW;
    auto scan = buildCommand({0, {CR_PACK(0, 0, 0), CR_PACK(1, 0, 0)}, 1000}, b.sources);
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->command.convert_src, unsigned(TRIG_NOW));
}

TEST(Command, NoneWithoutAScanTimerOrAContinuousEnd)
{
    ScriptedBoard b;
    b.sources.scan_begin_src = TRIG_FOLLOW;
    EXPECT_FALSE(buildCommand({0, {CR_PACK(0, 0, 0)}, 1000}, b.sources));
    ScriptedBoard c;
    c.sources.stop_src = TRIG_COUNT;
    EXPECT_FALSE(buildCommand({0, {CR_PACK(0, 0, 0)}, 1000}, c.sources));
    // The rate is in Hz, so 1e-3 gives a period of 1e12 ns, while scan_begin_arg ends at
    // 4294967295.
    EXPECT_FALSE(buildCommand({0, {CR_PACK(0, 0, 0)}, 1e-3}, ScriptedBoard().sources))
        << "a period beyond 32 bits of nanoseconds";
}

TEST(Command, ADriverThatDropsTheContinuousEndIsRefused)
{
    ScriptedBoard b;
    auto scan = buildCommand({0, {CR_PACK(0, 0, 0)}, 1000}, b.sources);
    ASSERT_TRUE(scan);
    auto file = b.file();
    // The scripted driver test does not look at stop_src, so the refusal has to come from
    // settleCommand's own check after the test.
    scan->command.stop_src = TRIG_COUNT; // as if the driver had changed it
    EXPECT_EQ(settleCommand(*file, *scan), kInvalidParameter);
}

TEST(Command, CopiesPointAtTheirOwnChannelList)
{
    auto scan =
        buildCommand({0, {CR_PACK(0, 0, 0), CR_PACK(1, 0, 0)}, 1000}, ScriptedBoard().sources);
    ASSERT_TRUE(scan);
    const ScanCommand copy = *scan;
    // Destroying the source makes the case matter: a chanlist pointer copied as it was would now
    // point into freed memory.
    scan.reset();
    EXPECT_EQ(copy.command.chanlist, copy.channelList.data());
    EXPECT_EQ(copy.command.chanlist_len, 2u);
}

} // namespace
} // namespace vortaq_comedi::testing
