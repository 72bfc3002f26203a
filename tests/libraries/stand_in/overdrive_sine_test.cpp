// The code-density test sine in place of a channel's signal: 10.2 V peak, in phase with the scan
// clock, exact over long runs.
#include "board_helpers.h"
#include "board_signal.h"

#include <algorithm>

namespace vortaq::testing {
namespace {

// 250 Hz at 25 kHz: 100 scans a cycle, 0 V rising at scan 0.
TEST_F(BoardTest, SineOverdrivesTheInputsAndRepeatsEveryPeriod)
{
    for (const unsigned channel : {0u, 5u}) {
        writeDacs(40000);
        const std::string faults = "in" + std::to_string(channel) + ".sine=250";
        set(faults.c_str());
        const std::vector<long> read = codes(channel, channel, 300);
        EXPECT_EQ(read[0], 32768) << channel;
        EXPECT_EQ(read[25], 65535) << channel;
        EXPECT_EQ(read[50], 32768) << channel;
        EXPECT_EQ(read[75], 0) << channel;
        EXPECT_GT(read[1], 32768) << channel << ": not rising at scan 0";
        for (std::size_t scan = 100; scan < read.size(); ++scan)
            ASSERT_EQ(read[scan], read[scan - 100]) << channel << " scan " << scan;
        // 10.2 sin(a) reaches the top code for 7 of the 100 scans (a from 79.2 to 100.8 degrees);
        // 10.0 V would reach it for one, 10.5 V for 11.
        const auto cycle = std::vector(read.begin(), read.begin() + 100);
        EXPECT_EQ(std::count(cycle.begin(), cycle.end(), 65535), 7) << channel;
        EXPECT_EQ(std::count(cycle.begin(), cycle.end(), 0), 7) << channel;
    }
}

TEST_F(BoardTest, SineIsFollowedByTheChannelsOwnErrors)
{
    set("in5.sine=250;in5.offset=-3");
    const std::vector<long> read = codes(5, 5, 100);
    EXPECT_EQ(read[0], 32765);
    EXPECT_EQ(read[25], 65535) << "10.2 V less 3 LSB still clips";
    EXPECT_EQ(read[50], 32765);
    EXPECT_EQ(read[75], 0);
}

struct LongRunCase {
    const char *faults;
    uint64_t period;  // scans in a whole number of cycles at 25 kHz
    uint64_t periods; // how far on to look
};

TEST(OverdriveSineTest, PhaseIsExactFarIntoALongRun)
{
    const LongRunCase cases[] = {
        {"in3.sine=250", 100, 1'000'000'000'000},
        {"in3.sine=1.25", 20000, 100'000'000},
        {"in3.sine=408.935546875", 4096, 1'000'000'000'000}, // 67 cycles in 4096 scans
        {"in3.sine=3051.7578125", 1024, 10'000'000'000'000}, // 125 cycles in 1024 scans
    };
    const SignalSource source{{0, 0}, kBoardTestDivisor};
    for (const auto &c : cases) {
        const auto board = imperfectionsOf(c.faults);
        ASSERT_TRUE(board) << c.faults;
        long top = 0, bottom = 65535;
        for (uint64_t scan = 0; scan < 4096; scan += 3) {
            const double early = boardSampleVolts(scan, 3, source, *board);
            const double late = boardSampleVolts(scan + c.period * c.periods, 3, source, *board);
            ASSERT_EQ(late, early) << c.faults << " scan " << scan;
            top = std::max(top, codeOf(early));
            bottom = std::min(bottom, codeOf(early));
        }
        EXPECT_GT(top, bottom) << c.faults << ": no signal";
    }
}

} // namespace
} // namespace vortaq::testing
