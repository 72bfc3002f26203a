// The test control that stalls one read of each run, on virtual time.
#include "ring_helpers.h"
#include "virtual_clock.h"

#include <vortaq/result_codes.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vortaq::testing {
namespace {

constexpr unsigned kChannels = 3;
constexpr uint32_t kScansPerRead = 6144;
constexpr Nanos kPeriod = 32500ns; // 30722 Hz asked, 30769 Hz given

// A reader that keeps up: 6144 scans a read at 30769 Hz, each read asked as the last returns.
struct StallCase {
    std::string name;
    uint32_t ringScans;
    Stall stall;
    // One code for each read, so the length of this list also sets how many reads the test makes.
    std::vector<uint32_t> codes; // of the reads in turn
    // Both ends are inclusive scan numbers counted from the start of the run; empty where no read
    // overruns.
    std::optional<ScanRange> discarded;
};

void PrintTo(const StallCase &c, std::ostream *out)
{
    *out << c.name;
}

const std::vector<uint32_t> kSevenGood(7, kOk);

// A stall overruns when the scans falling due in it exceed the ring. At 32.5 us a scan, 500 ms
// brings 15384 scans, which fit in 20000, while 1000 ms brings 30769, which do not. With a limit
// of 0 the program's ring of 0x4000000 bytes holds millions of three-channel scans, so even the
// full second only delays.
const StallCase kStalls[] = {
    // Reads 1 to 4 end when scan 24575 is due; a second later 30769 more are.
    {"KeepUpReaderOverrunsAtTheStalledRead",
     20000,
     {5, 1000},
     {kOk, kOk, kOk, kOk, kOverrun, kOk, kOk},
     ScanRange{24576, 55344}},
    {"StalledFirstReadOverruns", 20000, {1, 1000}, {kOverrun, kOk, kOk}, ScanRange{0, 30769}},
    {"StallShorterThanTheRingFillsOnlyDelays", 20000, {5, 500}, kSevenGood, std::nullopt},
    {"StallWithTheProgramsRingOnlyDelays", 0, {5, 1000}, kSevenGood, std::nullopt},
    {"RingOfOneReadKeepsUpWithoutStall", kScansPerRead, {}, kSevenGood, std::nullopt},
    {"NoTimeIsNoStall", 20000, {5, 0}, kSevenGood, std::nullopt},
    {"ReadZeroIsNoStall", 20000, {0, 1000}, kSevenGood, std::nullopt},
};

class ReadStallTest : public ::testing::TestWithParam<StallCase> {
protected:
    void SetUp() override
    {
        // Both controls are taken up when a run starts, so they have to be set before startRing;
        // set afterwards they would leave this run unchanged.
        model.setRingScans(GetParam().ringScans);
        model.setStall(GetParam().stall);
        startTime = clock.now();
        ASSERT_EQ(startRing(model, block, 30722).code, kOk);
    }

    VirtualClock clock;
    DeviceModel model{clock};
    Block block = blockFor(0, kChannels - 1);
    Nanos startTime{};
};

// Follows the sawtooth across all reads with one running scan number. In the first case it jumps
// from 24576 to 55345 at the overrun, and the last read then passes 65536, where the step wraps to
// 0.
TEST_P(ReadStallTest, OverrunsOnlyWhereTheStallOutlastsTheRing)
{
    const StallCase &c = GetParam();
    long expected = 0;
    for (std::size_t i = 0; i < c.codes.size(); ++i) {
        const Read read = readScans(model, block, kScansPerRead, kChannels);
        ASSERT_EQ(read.code, c.codes[i]) << "read " << i + 1;
        if (read.code == kOverrun) {
            ASSERT_EQ(read.scans, 0u);
            ASSERT_TRUE(read.discarded && c.discarded);
            EXPECT_EQ(read.discarded->first, c.discarded->first);
            EXPECT_EQ(read.discarded->last, c.discarded->last);
            // Reading resumes at the scan after the last one discarded, so the next good read must
            // begin exactly here.
            expected = static_cast<long>(read.discarded->last + 1);
            continue;
        }
        // Samples lie scan by scan, so scan s of channel 2 is at s * kChannels + 2.
        for (uint32_t s = 0; s < read.scans; ++s, ++expected)
            ASSERT_EQ(sawtoothStep(read.volts[s * kChannels + 2]), expected % 65536)
                << "read " << i + 1 << " scan " << s;
    }
}

INSTANTIATE_TEST_SUITE_P(Stalls, ReadStallTest, ::testing::ValuesIn(kStalls),
                         [](const auto &info) { return info.param.name; });

class StallControlTest : public ::testing::Test {
protected:
    Read read(uint32_t scans = kScansPerRead, double timeout = 0.4)
    {
        return readScans(model, block, scans, kChannels, timeout);
    }

    VirtualClock clock;
    DeviceModel model{clock};
    Block block = blockFor(0, kChannels - 1);
};

// Scan 0 is due at the start, so 12288 scans are complete after 12287 periods. The third read
// needs only about 200 ms of scans, so the 500 ms stall alone decides when it returns. By then
// scan 27671 is due and the fourth read, ending at 24575, has no wait; the fifth waits for scan
// 30719 as if nothing had stalled.
TEST_F(StallControlTest, TheStalledReadReturnsItsStallLater)
{
    model.setStall({3, 500});
    const Nanos start = clock.now();
    ASSERT_EQ(startRing(model, block, 30722).code, kOk);
    ASSERT_EQ(read().code, kOk);
    ASSERT_EQ(read().code, kOk);
    const Nanos second = clock.now();
    EXPECT_EQ(second - start, kPeriod * (2 * kScansPerRead - 1));
    ASSERT_EQ(read().code, kOk);
    EXPECT_EQ(clock.now() - second, 500ms) << "its scans were due before the stall ended";
    ASSERT_EQ(read().code, kOk); // due already
    ASSERT_EQ(read().code, kOk);
    EXPECT_EQ(clock.now() - start, kPeriod * (5 * kScansPerRead - 1)) << "the clock kept its pace";
}

// At 360 Hz 5000 scans take almost 14 s, so the read cannot succeed. It returns after 1000 ms of
// stall plus its full 0.4 s time-out; a time-out running during the stall would end sooner than
// 1400 ms.
TEST_F(StallControlTest, TheTimeOutStartsAfterTheStall)
{
    Block nine = blockFor(0, 8);
    model.setStall({1, 1000});
    const Nanos start = clock.now();
    ASSERT_EQ(startRing(model, nine, 360).code, kOk);
    const Read first = readScans(model, nine, 5000, 9, 0.4);
    EXPECT_EQ(first.code, kTimeout);
    EXPECT_EQ(clock.now() - start, 1400ms);
}

// The second run has to stall at its own second read. A count carried over from the first run
// would already be past 2, and no read would overrun.
TEST_F(StallControlTest, EachRunCountsItsOwnReads)
{
    model.setRingScans(20000);
    model.setStall({2, 1000});
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(startRing(model, block, 30722).code, kOk);
        EXPECT_EQ(read().code, kOk) << "run " << run;
        EXPECT_EQ(read().code, kOverrun) << "run " << run;
        EXPECT_EQ(read().code, kOk) << "run " << run;
        ASSERT_EQ(model.endRing(kSelector, nullptr), kOk);
    }
}

// The two refusals, one for a block that is not the run's and one for 26144 scans from a ring of
// 20000, must leave the count at 0. The empty read is then number 1 and returns at once, and the
// read of 10 scans is number 2, which stalls for a second and overruns.
TEST_F(StallControlTest, RefusedReadsDoNotCountEmptyOnesDo)
{
    model.setRingScans(20000);
    model.setStall({2, 1000});
    ASSERT_EQ(startRing(model, block, 30722).code, kOk);
    Block other = blockFor(0, 3);
    EXPECT_EQ(readScans(model, other, 10, 4).code, kInvalidParameter);
    EXPECT_EQ(read(kScansPerRead + 20000).code, kInvalidParameter);
    const Nanos before = clock.now();
    EXPECT_EQ(read(0).code, kOk);
    EXPECT_EQ(clock.now(), before) << "the first read stalled";
    EXPECT_EQ(read(10).code, kOverrun);
    EXPECT_EQ(clock.now() - before, 1000ms);
}

TEST_F(StallControlTest, AppliesFromTheNextStart)
{
    model.setRingScans(20000);
    ASSERT_EQ(startRing(model, block, 30722).code, kOk);
    model.setStall({1, 1000});
    EXPECT_EQ(read().code, kOk) << "the run on changed";
    ASSERT_EQ(model.endRing(kSelector, nullptr), kOk);
    ASSERT_EQ(startRing(model, block, 30722).code, kOk);
    EXPECT_EQ(read().code, kOverrun);
}

} // namespace
} // namespace vortaq::testing
