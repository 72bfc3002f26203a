// Scans due versus time on virtual time: pacing, time-outs, overruns and continuity.
#include "ring_helpers.h"
#include "virtual_clock.h"

#include <vortaq/result_codes.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace vortaq::testing {
namespace {

struct Preset {
    std::string name;
    double hz;
    unsigned channels;
    uint32_t scansPerRead;
    Nanos period; // 100 ns times the nearest divisor of 10 MHz
    // The three-channel preset reads 40 x 6144 = 245760 scans, which takes the 65536-step sawtooth
    // through three wraps.
    int reads;
};

const Preset kPresets[] = {
    {"StartUp30722Hz16Channels", 30722, 16, 2, 32500ns, 3000},
    {"Setup30722Hz3Channels", 30722, 3, 6144, 32500ns, 40},
    {"Setup25kHz9Channels", 25000, 9, 5000, 40000ns, 40},
    {"Test360Hz9Channels", 360, 9, 5000, 2777800ns, 4},
};

void PrintTo(const Preset &p, std::ostream *out)
{
    *out << p.name;
}

std::string presetName(const ::testing::TestParamInfo<Preset> &info)
{
    return info.param.name;
}

// The clock is declared before the model, which is built on it and goes on using it; members are
// destroyed in reverse order, so the clock also outlives the model. The block can use GetParam()
// because the parameter is set before the fixture is constructed.
class PresetTest : public ::testing::TestWithParam<Preset> {
protected:
    VirtualClock clock;
    DeviceModel model{clock};
    Block block = blockFor(0, GetParam().channels - 1);
};

// Read i ends with scan i * scansPerRead - 1, and scan 0 is due at the start, so that number is
// also the periods elapsed. The times are measured from the start, not from read to read, so an
// error of one period in any read would show in the ones after it.
TEST_P(PresetTest, EachReadReturnsWhenItsLastScanIsDue)
{
    const Preset &p = GetParam();
    const Nanos start = clock.now();
    ASSERT_EQ(startRing(model, block, p.hz).code, kOk);
    // A 64-bit counter keeps the scan and time products below in 64 bits.
    for (int64_t i = 1; i <= p.reads; ++i) {
        const Read read = readScans(model, block, p.scansPerRead, p.channels, 20.0);
        ASSERT_EQ(read.code, kOk);
        ASSERT_EQ(read.scans, p.scansPerRead);
        ASSERT_EQ(clock.now() - start, p.period * (i * p.scansPerRead - 1)) << "read " << i;
    }
}

// The step on channel 2 equals the scan number modulo 65536, so a lost or repeated scan breaks the
// sequence at the exact read and scan.
TEST_P(PresetTest, SawtoothRunsOnWithoutLostOrRepeatedScans)
{
    const Preset &p = GetParam();
    ASSERT_EQ(startRing(model, block, p.hz).code, kOk);
    long expected = 0;
    for (int i = 0; i < p.reads; ++i) {
        const Read read = readScans(model, block, p.scansPerRead, p.channels, 20.0);
        ASSERT_EQ(read.code, kOk);
        for (uint32_t s = 0; s < read.scans; ++s, ++expected)
            ASSERT_EQ(sawtoothStep(read.volts[s * p.channels + 2]), expected % 65536)
                << "read " << i << " scan " << s;
    }
}

INSTANTIATE_TEST_SUITE_P(Presets, PresetTest, ::testing::ValuesIn(kPresets), presetName);

class RingReadTest : public ::testing::Test {
protected:
    static constexpr unsigned kChannels = 3;
    static constexpr Nanos kPeriod = 32500ns; // 30722 Hz asked, 10 MHz / 325 given

    void start(uint32_t ringBytes = kProgramRingBytes)
    {
        startTime = clock.now();
        ASSERT_EQ(startRing(model, block, 30722, ringBytes).code, kOk);
    }
    // Tells which scan a read began with, modulo 65536. The read must hold at least one scan of
    // three channels.
    long firstStep(const Read &read) const { return sawtoothStep(read.volts[2]); }

    VirtualClock clock;
    DeviceModel model{clock};
    Block block = blockFor(0, kChannels - 1);
    Nanos startTime{};
};

// The rates are compared exactly, so the real rate has to be 10 MHz over a whole divisor: 30722 Hz
// becomes 1e7 / 325, about 30769.2 Hz, while 0.5 Hz divides evenly and comes back unchanged.
TEST_F(RingReadTest, StartWritesTheRealRateBack)
{
    const struct {
        double asked;
        double real;
    } cases[] = {{30722, 1e7 / 325}, {25000, 25000}, {360, 1e7 / 27778}, {0.5, 0.5}};
    for (const auto &c : cases) {
        EXPECT_EQ(startRing(model, block, c.asked).realHz, c.real) << c.asked;
        ASSERT_EQ(model.endRing(kSelector, nullptr), kOk);
    }
}

TEST_F(RingReadTest, ScansAlreadyDueAreReturnedWithoutWaiting)
{
    start();
    clock.advance(kPeriod * 99); // scans 0 to 99 due
    const Nanos before = clock.now();
    const Read read = readScans(model, block, 100, kChannels);
    EXPECT_EQ(read.code, kOk);
    EXPECT_EQ(clock.now(), before);
    EXPECT_EQ(clock.sleeps(), 0);
}

// 6144 scans need about 200 ms, so 0.1 s is too short. The buffer is filled with 123.0 to show
// that a timed-out read writes nothing to it. The second read still starts at scan 0 and ends when
// scan 6143 is due, counted from the original start.
TEST_F(RingReadTest, TimeOutConsumesNothingAndTheNextReadGetsTheSameScans)
{
    start();
    std::vector<double> volts(6144 * kChannels, 123.0);
    uint32_t scans = 6144;
    EXPECT_EQ(model.readData(kSelector, block.data(), &scans, volts.data(), 0.1), kTimeout);
    EXPECT_EQ(scans, 0u);
    EXPECT_EQ(clock.now() - startTime, 100ms);
    EXPECT_EQ(std::count(volts.begin(), volts.end(), 123.0), std::ptrdiff_t(volts.size()));

    const Read read = readScans(model, block, 6144, kChannels);
    ASSERT_EQ(read.code, kOk);
    EXPECT_EQ(firstStep(read), 0);
    EXPECT_EQ(clock.now() - startTime, kPeriod * 6143);
}

// Scan 1 is due only 32.5 us after the start, so two scans cannot be had without waiting but one
// can.
TEST_F(RingReadTest, ZeroTimeOutReturnsAtOnce)
{
    start();
    EXPECT_EQ(readScans(model, block, 2, kChannels, 0.0).code, kTimeout);
    EXPECT_EQ(clock.now(), startTime);
    EXPECT_EQ(readScans(model, block, 1, kChannels, 0.0).code, kOk); // scan 0 is due at the start
}

TEST_F(RingReadTest, SlowPresetTimesOutUntilAWholeReadIsDue)
{
    // Nine channels need their own block, as the fixture's covers three.
    Block nine = blockFor(0, 8);
    startTime = clock.now();
    ASSERT_EQ(startRing(model, nine, 360).code, kOk);
    // Scan 4999 is due 4999 x 2.7778 ms = 13.886 s in: 34 waits of 0.4 s fall short.
    int timeouts = 0;
    Read read;
    while ((read = readScans(model, nine, 5000, 9)).code == kTimeout)
        ++timeouts;
    EXPECT_EQ(read.code, kOk);
    EXPECT_EQ(timeouts, 34);
    EXPECT_EQ(clock.now() - startTime, 2777800ns * 4999);
}

TEST_F(RingReadTest, WritesOnlyTheScansAsked)
{
    start();
    std::vector<double> volts(10 * kChannels, 99.0);
    uint32_t scans = 7;
    ASSERT_EQ(model.readData(kSelector, block.data(), &scans, volts.data(), 0.4), kOk);
    EXPECT_EQ(scans, 7u);
    // Checks both directions at once: the first 21 values must have changed and the remaining 9
    // must still be 99.0.
    for (std::size_t i = 0; i < volts.size(); ++i)
        EXPECT_EQ(volts[i] == 99.0, i >= 7 * kChannels) << i;
}

// With no scans to write, a null buffer is accepted. The read that follows starts at scan 0, so
// nothing was consumed.
TEST_F(RingReadTest, ZeroScansSucceedsAndConsumesNothing)
{
    start();
    uint32_t scans = 0;
    EXPECT_EQ(model.readData(kSelector, block.data(), &scans, nullptr, 0.4), kOk);
    EXPECT_EQ(scans, 0u);
    EXPECT_EQ(firstStep(readScans(model, block, 1, kChannels)), 0);
}

// Ring of 1000 scans; 10 read, then the clock moves on until `backlog` scans wait unread.
struct BacklogCase {
    uint64_t backlog;
    uint32_t code;
};

void PrintTo(const BacklogCase &c, std::ostream *out)
{
    *out << "backlog " << c.backlog;
}

class RingBacklogTest : public RingReadTest, public ::testing::WithParamInterface<BacklogCase> {};

TEST_P(RingBacklogTest, OverrunOnlyWhenTheBacklogExceedsTheRing)
{
    // 1000 scans of three two-byte samples, 6000 bytes.
    start(1000 * kChannels * 2);
    ASSERT_EQ(readScans(model, block, 10, kChannels).code, kOk);
    // Ten scans are already consumed, so 10 + backlog must be due, which happens one period fewer
    // after the start. The time already spent is taken off. For a backlog of 1001 the clock ends
    // 1010 periods in, with 1011 scans due and 1001 of them unread.
    clock.advance(kPeriod * (10 + GetParam().backlog - 1) - (clock.now() - startTime));
    EXPECT_EQ(readScans(model, block, 10, kChannels).code, GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Edges, RingBacklogTest,
                         ::testing::Values(BacklogCase{999, kOk}, BacklogCase{1000, kOk},
                                           BacklogCase{1001, kOverrun}),
                         [](const auto &info) {
                             return "Backlog" + std::to_string(info.param.backlog);
                         });

// The first read ends 9 periods in and the advance brings that to 5009, so 5010 scans are due and
// 5000 wait in a ring of 1000. The overrun drops them all, and the next read starts at scan 5010,
// the first not yet due.
TEST_F(RingReadTest, OverrunIsReportedOnceThenFreshScansFollowInOrder)
{
    start(1000 * kChannels * 2);
    ASSERT_EQ(readScans(model, block, 10, kChannels).code, kOk);
    clock.advance(kPeriod * 5000);
    // The added 1 counts scan 0, which is due at time zero.
    const long dueAtOverrun = (clock.now() - startTime) / kPeriod + 1;

    const Read overrun = readScans(model, block, 10, kChannels);
    EXPECT_EQ(overrun.code, kOverrun);
    EXPECT_EQ(overrun.scans, 0u);

    const Read fresh = readScans(model, block, 10, kChannels);
    ASSERT_EQ(fresh.code, kOk);
    EXPECT_EQ(firstStep(fresh), dueAtOverrun);
    const Read next = readScans(model, block, 10, kChannels);
    ASSERT_EQ(next.code, kOk);
    EXPECT_EQ(firstStep(next), dueAtOverrun + 10);
}

// Discarded ranges hold full scan numbers, while the sawtooth shows them modulo 65536. Here scans
// 10 to 70009 go, and the fresh read begins at 70010, seen as step 4474.
TEST_F(RingReadTest, OverrunNamesTheScansItDiscarded)
{
    start(1000 * kChannels * 2);
    ASSERT_EQ(readScans(model, block, 10, kChannels).code, kOk);
    clock.advance(kPeriod * 70000);
    const uint64_t due = (clock.now() - startTime) / kPeriod + 1;

    const Read overrun = readScans(model, block, 10, kChannels);
    ASSERT_EQ(overrun.code, kOverrun);
    ASSERT_TRUE(overrun.discarded);
    EXPECT_EQ(overrun.discarded->first, 10u);
    EXPECT_EQ(overrun.discarded->last, due - 1);

    const Read fresh = readScans(model, block, 10, kChannels);
    ASSERT_EQ(fresh.code, kOk);
    EXPECT_FALSE(fresh.discarded);
    EXPECT_EQ(firstStep(fresh), static_cast<long>((overrun.discarded->last + 1) % 65536));
}

// The read starts with no overrun and sleeps until scan 9 is due, but wakes 100 ms later, when
// some 3000 scans more than the ring holds are waiting. The backlog therefore has to be checked
// after the wait too, not just on entry.
TEST_F(RingReadTest, AReadThatWakesLateFindsTheOverrun)
{
    start(1000 * kChannels * 2);
    clock.wakeLate(100ms); // some 3077 scans
    const Read late = readScans(model, block, 10, kChannels);
    ASSERT_EQ(late.code, kOverrun);
    ASSERT_TRUE(late.discarded);
    EXPECT_EQ(late.discarded->first, 0u);
    // The quotient without an added 1 is the number of the newest scan due, not a count: 3085
    // here.
    EXPECT_EQ(late.discarded->last, (clock.now() - startTime) / kPeriod);
    clock.wakeLate(0ns);
    const Read next = readScans(model, block, 10, kChannels);
    ASSERT_EQ(next.code, kOk);
    EXPECT_EQ(firstStep(next), static_cast<long>(late.discarded->last + 1));
}

TEST_F(RingReadTest, ScansDueBeyondTheRangeOfTheClockTimeOut)
{
    Block one = blockFor(0, 0);
    uint32_t size = 21;
    double rate = 0.0024; // 417 s a scan
    ASSERT_EQ(model.startRing(kSelector, one.data(), &size, ":NONE:", &rate, 0xFFFFFFFF, 0), kOk);
    std::vector<double> volts(4, 55.0);
    // One channel takes two bytes a scan, so 0xFFFFFFFF bytes hold 0x7FFFFFFF whole scans.
    uint32_t scans = 0x7FFFFFFF; // the whole ring, due some 28,000 years on
    EXPECT_EQ(model.readData(kSelector, one.data(), &scans, volts.data(), 1.0), kTimeout);
    EXPECT_EQ(volts, std::vector<double>(4, 55.0));
}

// The limit is the ring's size, not the scans now due: asking for exactly 1000 is accepted and
// waits for them.
TEST_F(RingReadTest, AskingForMoreThanTheRingHoldsIsInvalid)
{
    start(1000 * kChannels * 2);
    EXPECT_EQ(readScans(model, block, 1001, kChannels).code, kInvalidParameter);
    EXPECT_EQ(readScans(model, block, 1000, kChannels).code, kOk);
}

} // namespace
} // namespace vortaq::testing
