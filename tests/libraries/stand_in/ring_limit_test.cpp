// The test control that limits the ring in scans, on virtual time.
#include "ring_helpers.h"
#include "virtual_clock.h"

#include <vortaq/result_codes.h>

#include <gtest/gtest.h>

#include <string>

namespace vortaq::testing {
namespace {

constexpr unsigned kChannels = 3;
constexpr Nanos kPeriod = 32500ns; // 30722 Hz asked

struct LimitCase {
    std::string name;
    uint32_t limit;
    // A scan of three channels takes 6 bytes, two a sample, so 6000 bytes hold 1000 scans.
    uint32_t ringBytes;
    // The smaller of the limit and what the bytes hold; a limit of 0 leaves the bytes to decide.
    uint32_t capacity; // scans
};

void PrintTo(const LimitCase &c, std::ostream *out)
{
    *out << c.name;
}

const LimitCase kLimits[] = {
    {"NoLimit", 0, 6000, 1000},
    {"LimitBelowTheBytes", 300, 6000, 300},
    {"LimitEqualToTheBytes", 1000, 6000, 1000},
    {"LimitAboveTheBytes", 5000, 6000, 1000},
    {"LimitOfOneScan", 1, 6000, 1},
    {"ProgramRingLimited", 20000, kProgramRingBytes, 20000},
};

class RingLimitTest : public ::testing::TestWithParam<LimitCase> {
protected:
    void start()
    {
        // Has to come before startRing, because a run keeps the limit it started with.
        model.setRingScans(GetParam().limit);
        startTime = clock.now();
        ASSERT_EQ(startRing(model, block, 30722, GetParam().ringBytes).code, kOk);
    }
    // The clock moves on until `due` scans of the run are due.
    void moveUntilDue(int64_t due) { clock.advance(startTime + kPeriod * (due - 1) - clock.now()); }

    VirtualClock clock;
    DeviceModel model{clock};
    Block block = blockFor(0, kChannels - 1);
    Nanos startTime{};
};

// The refused read leaves the run on, so the second read can follow without a restart. Its 20 s
// time-out is needed for the largest case: 20000 scans take about 650 ms, longer than the default
// 0.4 s.
TEST_P(RingLimitTest, AReadMayAskForTheCapacityButNoMore)
{
    start();
    const uint32_t capacity = GetParam().capacity;
    EXPECT_EQ(readScans(model, block, capacity + 1, kChannels).code, kInvalidParameter);
    EXPECT_EQ(readScans(model, block, capacity, kChannels, 20.0).code, kOk);
}

// A backlog equal to the capacity is still no overrun. Step 0 shows that the oldest scan survived.
// With a capacity of one the clock does not move at all, as scan 0 is due at the start.
TEST_P(RingLimitTest, ABacklogOfTheCapacityIsKept)
{
    start();
    moveUntilDue(GetParam().capacity);
    const Read read = readScans(model, block, 1, kChannels);
    EXPECT_EQ(read.code, kOk);
    EXPECT_EQ(sawtoothStep(read.volts[2]), 0);
}

// With a capacity of 300, 301 scans are due, numbered 0 to 300, so the last one discarded has the
// number of the capacity itself. The whole backlog goes, not just the one scan too many.
TEST_P(RingLimitTest, OneScanMoreOverrunsAndDiscardsTheWholeBacklog)
{
    start();
    const uint32_t capacity = GetParam().capacity;
    moveUntilDue(int64_t{capacity} + 1);
    const Read read = readScans(model, block, 1, kChannels);
    EXPECT_EQ(read.code, kOverrun);
    ASSERT_TRUE(read.discarded);
    EXPECT_EQ(read.discarded->first, 0u);
    EXPECT_EQ(read.discarded->last, capacity);
}

INSTANTIATE_TEST_SUITE_P(Limits, RingLimitTest, ::testing::ValuesIn(kLimits),
                         [](const auto &info) { return info.param.name; });

TEST(RingLimitControlTest, AppliesFromTheNextStartAndOutlastsPowerUp)
{
    VirtualClock clock;
    DeviceModel model(clock);
    Block block = blockFor(0, kChannels - 1);
    // Starts a fresh run and returns the code of its first read, so a call shows which limit was
    // in force at that start.
    const auto startAndAsk = [&](uint32_t scans) {
        EXPECT_EQ(startRing(model, block, 30722, 6000).code, kOk);
        return readScans(model, block, scans, kChannels, 20.0).code;
    };
    ASSERT_EQ(startRing(model, block, 30722, 6000).code, kOk);
    model.setRingScans(100);
    EXPECT_EQ(readScans(model, block, 1000, kChannels, 20.0).code, kOk) << "the run on changed";
    ASSERT_EQ(model.endRing(kSelector, nullptr), kOk);

    EXPECT_EQ(startAndAsk(101), kInvalidParameter);
    // Ends the run as well, so the next start needs no endRing first; the limit of 100 stays.
    model.powerUp();
    EXPECT_EQ(startAndAsk(101), kInvalidParameter);
    model.setRingScans(0);
    ASSERT_EQ(model.endRing(kSelector, nullptr), kOk);
    EXPECT_EQ(startAndAsk(1000), kOk);
}

} // namespace
} // namespace vortaq::testing
