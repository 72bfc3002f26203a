// Setting and clearing a board's imperfections: a perfect board and the channels without errors
// read as ever, and powering up keeps the board as it is.
#include "board_helpers.h"
#include "signal_generator.h"

namespace vortaq::testing {
namespace {

// The analog errors touch channels 0, 1, 5, 7 and 9: out0 shows on channel 0 and loop1 on channel
// 1 through the loopback. The fault on port A must leave every analog channel alone.
constexpr const char *kFlawedBoard =
    "in0.gain=0.01;out0.offset=3;in5.noise=2;in7.sine=100;in9.missing=32768;in9.dnl=0.3;"
    "loop1=broken;portA.stuck0=1";

// Every channel of a run, against the perfect board's pure function.
std::vector<unsigned> channelsAsIdeal(const std::vector<double> &read, uint32_t scans)
{
    // These DAC counts must match those written in SetUp, or channels 0 and 1 would differ even on
    // a perfect board.
    const SignalSource source{{12345, 54321}, kBoardTestDivisor};
    std::vector<unsigned> same;
    for (unsigned c = 0; c < 16; ++c) {
        bool all = true;
        // Compares exactly, without a tolerance, so a single differing sample drops the channel
        // from the list.
        for (uint32_t s = 0; s < scans; ++s)
            all = all && read[s * 16 + c] == sampleVolts(s, c, source);
        if (all)
            same.push_back(c);
    }
    return same;
}

class UnchangedTest : public BoardTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(model.writeDac(kSelector, 0, 12345), kOk);
        ASSERT_EQ(model.writeDac(kSelector, 1, 54321), kOk);
    }
};

TEST_F(UnchangedTest, ChannelsWithoutErrorsReadAsOnAPerfectBoard)
{
    const std::vector<unsigned> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    EXPECT_EQ(channelsAsIdeal(volts(0, 15, 2000), 2000), all);
    set(kFlawedBoard);
    EXPECT_EQ(channelsAsIdeal(volts(0, 15, 2000), 2000),
              (std::vector<unsigned>{2, 3, 4, 6, 8, 10, 11, 12, 13, 14, 15}));
    set("");
    EXPECT_TRUE(model.imperfections().perfect());
    EXPECT_EQ(channelsAsIdeal(volts(0, 15, 2000), 2000), all);
}

TEST_F(UnchangedTest, PowerUpKeepsTheImperfections)
{
    set(kFlawedBoard);
    const Imperfections before = model.imperfections();
    model.powerUp();
    EXPECT_EQ(model.imperfections(), before);
    EXPECT_FALSE(before.perfect());
    // Full scale would read 49152 through a whole loop, so 32768 shows that loop 1 is still broken
    // after powering up.
    writeDacs(65535);
    EXPECT_EQ(codes(1, 1, 3), (std::vector<long>{32768, 32768, 32768})) << "the loop is whole";
}

// Both reads belong to one run, so the offset has to take effect without a restart. DAC 0 holds a
// steady level, which leaves the offset as the only difference between them.
TEST_F(UnchangedTest, ImperfectionsApplyFromTheNextRead)
{
    Block block = blockFor(0, 0);
    ASSERT_EQ(startRing(model, block, kBoardTestHz).code, kOk);
    const Read before = readScans(model, block, 2, 1);
    set("in0.offset=4");
    const Read after = readScans(model, block, 2, 1);
    ASSERT_EQ(before.code, kOk);
    ASSERT_EQ(after.code, kOk);
    EXPECT_EQ(codeOf(after.volts[1]) - codeOf(before.volts[1]), 4);
}

} // namespace
} // namespace vortaq::testing
