// The acquisition core through the recording fake: the calls it makes, what it hands its
// listeners, and the accounting of a scripted run.
#include "acquisition_run.h"
#include "counting_library.h"
#include "fake_counter.h"
#include "fake_device.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

namespace acquisition {
namespace {

using device::kOverrun;
using device::kTimeout;
constexpr double kRate = 1000.0;
constexpr int kChannels = 3;
constexpr int kRampChannel = 2;
constexpr std::uint32_t kScansPerRead = 10;

// The stand-in's reference ramp: one converter step per scan from -10 V, wrapping at 2^16.
double rampVolts(std::uint64_t scan)
{
    return -10.0 + double(scan % 65536) * (20.0 / 65536.0);
}

// One scripted answer: the code, which scans of the stream it delivers, and when it returns.
struct Answer {
    device::Result code;
    double atSeconds;
    std::uint64_t firstScan = 0;
    std::uint32_t scans = 0;
};

Answer delivered(double at, std::uint64_t first, std::uint32_t scans = kScansPerRead)
{
    return {device::kSuccess, at, first, scans};
}

class Recorder final : public ReadListener {
public:
    std::vector<std::uint64_t> firstScans;
    std::vector<Gap> gaps;
    std::vector<Gap> settledAtEnd;
    int started = 0;
    int ended = 0;

    void runStarted(const RunStart &) override { ++started; }
    void readDone(const ReadEvent &read, std::span<const Gap> g) override
    {
        if (read.scans > 0)
            firstScans.push_back(read.firstScan);
        gaps.insert(gaps.end(), g.begin(), g.end());
    }
    void runEnded(std::span<const Gap> settled) override
    {
        ++ended;
        settledAtEnd.assign(settled.begin(), settled.end());
    }
};

class AcquisitionRunTest : public ::testing::Test {
protected:
    FakeCounter counter;
    FakeDevice device;
    AcquisitionRun run{device, counter};
    Recorder listener;
    std::deque<Answer> script;
    std::int64_t startTicks = 0;

    AcquisitionRunTest()
    {
        run.addListener(listener);
        device.onRead = [this](std::uint32_t *scans, double *volts) {
            return answer(scans, volts);
        };
    }

    Answer lastAnswer{};

    device::Result answer(std::uint32_t *scans, double *volts)
    {
        const Answer a = script.front();
        lastAnswer = a;
        script.pop_front();
        counter.ticks = startTicks + std::llround(a.atSeconds * double(counter.hz));
        *scans = a.scans;
        for (std::uint32_t s = 0; s < std::min(a.scans, kScansPerRead); ++s)
            for (int c = 0; c < kChannels; ++c)
                volts[s * kChannels + c] = c == kRampChannel ? rampVolts(a.firstScan + s) : 0.5;
        return a.code;
    }

    void startWithRamp(std::optional<int> ramp = kRampChannel)
    {
        run.setRampChannel(ramp);
        startTicks = counter.ticks;
        ASSERT_EQ(run.start({kRate, kScansPerRead, kChannels, 0, 0}), device::kSuccess);
    }

    void readAll()
    {
        while (!script.empty())
            run.read();
    }
};

TEST_F(AcquisitionRunTest, StartReadAndEndMakeTheWindowsCallsInOrder)
{
    startWithRamp(std::nullopt);
    script = {delivered(0.01, 0)};
    run.read();
    run.end();
    std::vector<std::string> expected(32, "CloseDevice");
    expected.insert(expected.end(),
                    {"GetDevices", "ADC_FullStartRing", "ADC_ReadData", "ADC_BulkContinuousEnd"});
    EXPECT_EQ(device.names(), expected);
    for (std::uint64_t i = 0; i < 32; ++i)
        EXPECT_EQ(device.calls[i].args, std::vector<std::uint64_t>{i});
    const FakeDevice::Call start = device.callsOf("ADC_FullStartRing").at(0);
    EXPECT_EQ(start.args, (std::vector<std::uint64_t>{0xFFFFFFFDu, 21, 0x4000000, 0}));
    EXPECT_EQ(start.text, ":NONE:");
    EXPECT_EQ(start.number, kRate);
    const std::vector<std::uint8_t> block{1, 1, 1, 1, 1, 1, 1, 1,    1, 1, 1,
                                          1, 1, 1, 1, 1, 0, 5, 0x20, 0, 0};
    EXPECT_EQ(start.config, block);
    const FakeDevice::Call read = device.callsOf("ADC_ReadData").at(0);
    EXPECT_EQ(read.args, (std::vector<std::uint64_t>{0xFFFFFFFDu, kScansPerRead}));
    EXPECT_EQ(read.config, block);
    EXPECT_EQ(read.number, 0.4);
    EXPECT_EQ(device.callsOf("ADC_BulkContinuousEnd").at(0).args,
              (std::vector<std::uint64_t>{0xFFFFFFFDu, 0}));
    EXPECT_EQ(listener.started, 1);
    EXPECT_EQ(listener.ended, 1);
}

TEST_F(AcquisitionRunTest, AFailedStartIsNoRunAndTellsNoListener)
{
    device.results["ADC_FullStartRing"] = 87;
    run.setRampChannel(std::nullopt);
    EXPECT_EQ(run.start({kRate, kScansPerRead, kChannels, 0, 0}), 87u);
    EXPECT_FALSE(run.running());
    EXPECT_EQ(listener.started, 0);
}

TEST_F(AcquisitionRunTest, CountsEveryKindOfReadAndEstimatesTheBacklog)
{
    startWithRamp(std::nullopt);
    script = {delivered(0.5, 0),  {kTimeout, 1.0}, {kTimeout, 1.5},   {87, 2.0},
              {0xFFFFFFFFu, 2.5}, {87, 3.0},       delivered(4.0, 10)};
    readAll();
    const StreamHealth &h = run.health();
    EXPECT_EQ(h.reads, 7u);
    EXPECT_EQ(h.scans, 20u);
    EXPECT_EQ(h.timeouts, 2u);
    EXPECT_EQ(h.overruns, 0u);
    EXPECT_EQ(h.otherCodes, (std::map<device::Result, std::uint64_t>{{87, 2}, {0xFFFFFFFFu, 1}}));
    EXPECT_DOUBLE_EQ(*h.firstReadSeconds, 0.5);
    EXPECT_DOUBLE_EQ(*h.lastReadSeconds, 4.0);
    EXPECT_EQ(h.capacityScans, 0x4000000u / 2 / kChannels);
    // 4000 scans produced by 4 s at 1 kHz, 20 read.
    EXPECT_EQ(h.backlogScans, 3980u);
    EXPECT_EQ(h.backlogHighWater, 3980u);
    EXPECT_EQ(h.scansLost, 0u);
    EXPECT_TRUE(h.gaps.empty());
    // Reading 20 scans in 3.5 s of a 1 kHz device: far behind, and the ring fills.
    ASSERT_TRUE(h.readRatePpm.has_value());
    EXPECT_NEAR(*h.readRatePpm, (10.0 / 3.5 / kRate - 1.0) * 1e6, 1.0);
    ASSERT_TRUE(h.secondsUntilFull.has_value());
    EXPECT_GT(*h.secondsUntilFull, 0.0);
}

TEST_F(AcquisitionRunTest, ReadsAfterTheFirstTwoThatAreNotCaughtUpAreOffPaceWhateverTheirCode)
{
    startWithRamp(std::nullopt);
    // 50 and 100 ms after the one before: the first two, never off pace. Then 200 ms (caught
    // up), 170 (off pace), 220 (caught up), 300 (off pace).
    script = {delivered(0.05, 0), delivered(0.15, 10), delivered(0.35, 20),
              {kTimeout, 0.52},   {87, 0.74},          delivered(1.04, 30)};
    readAll();
    const StreamHealth &h = run.health();
    EXPECT_EQ(h.caughtUpReads, 2u);
    EXPECT_EQ(h.readsOffPace, 2u);
}

TEST_F(AcquisitionRunTest, AnOverrunWithoutTheRampIsAnEstimatedGapOfTheBacklog)
{
    startWithRamp(std::nullopt);
    script = {delivered(0.1, 0), {kOverrun, 2.0}, delivered(2.1, 5000)};
    readAll();
    const StreamHealth &h = run.health();
    EXPECT_EQ(h.overruns, 1u);
    ASSERT_EQ(h.gaps.size(), 1u);
    EXPECT_EQ(h.gaps[0].firstScan, 10u);
    EXPECT_EQ(h.gaps[0].count, 1990u); // 2000 produced by 2 s, 10 read
    EXPECT_EQ(h.gaps[0].cause, GapCause::Overrun);
    EXPECT_FALSE(h.gaps[0].exact);
    EXPECT_FALSE(h.lostExact);
    EXPECT_EQ(listener.gaps.size(), 1u);
    EXPECT_EQ(listener.firstScans, (std::vector<std::uint64_t>{0, 2000}));
}

TEST_F(AcquisitionRunTest, AnOverrunThatReportsNoEstimateStillLosesAScan)
{
    startWithRamp(std::nullopt);
    script = {delivered(0.001, 0), {kOverrun, 0.002}};
    readAll();
    ASSERT_EQ(run.health().gaps.size(), 1u);
    EXPECT_EQ(run.health().gaps[0].count, 1u);
}

// The ramp settles what the clock estimates: exactly when the estimate leaves no doubt about
// the wraps, counted modulo 2^16 with the wraps from the clock otherwise.
TEST_F(AcquisitionRunTest, TheRampCountsTheScansAnOverrunLost)
{
    struct Row {
        const char *name;
        std::uint64_t resumeAt; // stream index of the first scan after the overrun
        double overrunAt;       // seconds: the clock's estimate is rate x time - scans read
        bool exact;
    };
    const Row rows[] = {
        {"small loss, estimate close", 1010, 1.02, true},
        {"estimate off by a few hundred", 3010, 2.70, true},
        {"more than a wrap lost", 200010, 200.3, false},
        {"three wraps and a bit", 3 * 65536 + 1234 + 10, 3 * 65.536 + 1.2, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        listener = Recorder{};
        startWithRamp();
        script = {delivered(0.01, 0),
                  {kOverrun, row.overrunAt},
                  delivered(row.overrunAt + 0.01, row.resumeAt)};
        readAll();
        const StreamHealth &h = run.health();
        ASSERT_EQ(h.gaps.size(), 1u);
        EXPECT_EQ(h.gaps[0].firstScan, 10u);
        EXPECT_EQ(h.gaps[0].count, row.resumeAt - 10);
        EXPECT_EQ(h.gaps[0].exact, row.exact);
        EXPECT_EQ(h.scansLost, row.resumeAt - 10);
        EXPECT_EQ(h.rampBreaks, 0u);
        EXPECT_EQ(listener.firstScans.back(), row.resumeAt);
        ASSERT_EQ(listener.gaps.size(), 1u); // told once, when settled
        EXPECT_EQ(listener.gaps[0].count, row.resumeAt - 10);
        run.end();
    }
}

TEST_F(AcquisitionRunTest, TheRampRunsOnAcrossAWrapAndFindsBreaksAndRepeats)
{
    startWithRamp();
    // Across the wrap at 65536 without a jump, then 5 scans missing between reads, then a
    // read that repeats the previous read's last scan.
    script = {delivered(0.1, 65530), delivered(0.2, 65540), delivered(0.3, 65555),
              delivered(0.4, 65564)};
    readAll();
    const StreamHealth &h = run.health();
    EXPECT_EQ(h.rampBreaks, 1u);
    EXPECT_EQ(h.rampRepeats, 1u);
    ASSERT_EQ(h.gaps.size(), 1u);
    EXPECT_EQ(h.gaps[0].cause, GapCause::RampBreak);
    EXPECT_EQ(h.gaps[0].firstScan, 20u); // after the first two reads' 20 scans
    EXPECT_EQ(h.gaps[0].count, 5u);
    EXPECT_TRUE(h.gaps[0].exact);
    EXPECT_TRUE(h.lostExact);
    EXPECT_EQ(h.scansLost, 5u);
    EXPECT_EQ(listener.firstScans, (std::vector<std::uint64_t>{0, 10, 25, 35}));
}

// A board whose sawtooth counts 0 to 65,533 and wraps: the first fall to 0 in sight teaches
// the check where the ramp wraps, and later losses are counted modulo that period.
TEST_F(AcquisitionRunTest, TheRampLearnsAnEarlierWrapFromTheFallToZero)
{
    constexpr std::uint64_t kPeriod = 65534;
    struct Row {
        const char *name;
        std::vector<Answer> script; // scans numbered along the ramp, as k mod the period
        std::uint64_t breaks;
        std::uint64_t lost;
        bool exact;
    };
    const Row rows[] = {
        {"wraps_inside_reads",
         {delivered(0.1, 65525), delivered(0.2, 65535), delivered(0.3, 65545)},
         0,
         0,
         true},
        {"wraps_between_reads", {delivered(0.1, 65524), delivered(0.2, 65534)}, 0, 0, true},
        {"loss_after_the_wrap_was_seen",
         {delivered(0.1, 65530), delivered(0.2, 2 * kPeriod - 3)},
         1,
         kPeriod - 3 - 65540 + kPeriod,
         true},
        {"overrun_settled_on_the_learned_period",
         {delivered(0.1, 65530), {kOverrun, 0.5}, delivered(0.6, 65530 + 400)},
         0,
         390,
         true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        device.onRead = [this](std::uint32_t *scans, double *volts) {
            const device::Result code = answer(scans, volts);
            const Answer &a = lastAnswer;
            for (std::uint32_t s = 0; s < *scans; ++s)
                volts[s * kChannels + kRampChannel] = rampVolts((a.firstScan + s) % kPeriod);
            return code;
        };
        startWithRamp();
        script.assign(row.script.begin(), row.script.end());
        readAll();
        const StreamHealth &h = run.health();
        EXPECT_EQ(h.rampBreaks, row.breaks);
        EXPECT_EQ(h.scansLost, row.lost);
        EXPECT_EQ(h.lostExact, row.exact);
        run.end();
    }
}

// A fall to 0 right after an overrun may be a loss that ended on 0, not the ramp's wrap.
TEST_F(AcquisitionRunTest, AFallToZeroAfterAnOverrunTeachesNoWrap)
{
    startWithRamp();
    script = {delivered(0.1, 65520), {kOverrun, 0.11}, delivered(0.12, 65536)};
    readAll();
    const StreamHealth &h = run.health();
    ASSERT_EQ(h.gaps.size(), 1u);
    EXPECT_EQ(h.gaps[0].count, 6u) << "65530 to 65535 lost, then 0: no wrap at 65530";
    EXPECT_TRUE(h.gaps[0].exact);
}

TEST_F(AcquisitionRunTest, ABreakInsideAReadShiftsTheScansAfterIt)
{
    startWithRamp();
    script = {delivered(0.1, 0)};
    device.onRead = [this](std::uint32_t *scans, double *volts) {
        const device::Result code = answer(scans, volts);
        for (std::uint32_t s = 4; s < kScansPerRead; ++s) // scans 4.. come 7 later
            volts[s * kChannels + kRampChannel] = rampVolts(s + 7);
        return code;
    };
    run.read();
    const StreamHealth &h = run.health();
    ASSERT_EQ(h.gaps.size(), 1u);
    EXPECT_EQ(h.gaps[0].firstScan, 4u);
    EXPECT_EQ(h.gaps[0].count, 7u);
    EXPECT_EQ(h.nextScan, 17u);
}

TEST_F(AcquisitionRunTest, AnOverrunLeftOpenAtTheEndIsSettledAsAnEstimate)
{
    startWithRamp();
    script = {delivered(0.1, 0), {kOverrun, 1.0}};
    readAll();
    EXPECT_TRUE(run.health().gaps.empty()); // waiting for the ramp
    run.end();
    ASSERT_EQ(listener.settledAtEnd.size(), 1u);
    EXPECT_EQ(listener.settledAtEnd[0].count, 990u);
    EXPECT_FALSE(listener.settledAtEnd[0].exact);
    EXPECT_EQ(run.health().gaps.size(), 1u);
}

// A faulty library: more scans than asked, none, samples that are not numbers or far out of
// range. All are counted; nothing outside the array is read (the sanitizer build checks).
TEST_F(AcquisitionRunTest, FaultyReadsAreCountedAndClamped)
{
    startWithRamp();
    script = {delivered(0.1, 0, 1000), delivered(0.2, 10, 0), delivered(0.3, 10)};
    device.onRead = [this](std::uint32_t *scans, double *volts) {
        const device::Result code = answer(scans, volts);
        if (script.empty()) {
            volts[0] = std::nan("");
            volts[1] = INFINITY;
            volts[3] = 1e300;
            volts[kRampChannel] = std::nan(""); // the ramp cannot be read in the first scan
        }
        return code;
    };
    readAll();
    const StreamHealth &h = run.health();
    EXPECT_EQ(h.oversizedReads, 1u);
    EXPECT_EQ(h.emptyReads, 1u);
    EXPECT_EQ(h.scans, 20u); // the oversized read counts the scans inside the array
    EXPECT_EQ(h.nonFiniteSamples, 3u);
    EXPECT_EQ(h.outOfRangeSamples, 1u);
    EXPECT_EQ(h.rampUnreadable, 1u);
    EXPECT_EQ(h.rampBreaks, 0u);
}

TEST(RampCode, ReadsTheConverterStepAndRefusesWhatIsNoStep)
{
    EXPECT_EQ(rampCode(-10.0), 0);
    EXPECT_EQ(rampCode(rampVolts(65535)), 65535);
    EXPECT_EQ(rampCode(0.0), 32768);
    EXPECT_EQ(rampCode(std::nan("")), std::nullopt);
    EXPECT_EQ(rampCode(INFINITY), std::nullopt);
    EXPECT_EQ(rampCode(10.01), std::nullopt);
    EXPECT_EQ(rampCode(-10.01), std::nullopt);
}

TEST(CountingLibrary, CountsFailuresByCallAndCodeButNotTimeOutsOfReads)
{
    FakeDevice fake;
    device::CountingLibrary counting(fake);
    fake.results["DACDirect"] = 87;
    fake.results["ADC_ReadData"] = 1460;
    fake.results["GetDevices"] = 0; // no device: a mask, not a failure
    counting.DACDirect(device::TargetDevice, 0, 1);
    counting.DACDirect(device::TargetDevice, 0, 2);
    std::uint32_t scans = 0;
    counting.ADC_ReadData(device::TargetDevice, nullptr, &scans, nullptr, 0.4);
    counting.GetDevices();
    fake.results["ADC_ReadData"] = 111;
    counting.ADC_ReadData(device::TargetDevice, nullptr, &scans, nullptr, 0.4);
    const auto failures = counting.failures();
    EXPECT_EQ(failures[std::size_t(device::Call::DACDirect)],
              (std::map<device::Result, std::uint64_t>{{87, 2}}));
    EXPECT_EQ(failures[std::size_t(device::Call::ADC_ReadData)],
              (std::map<device::Result, std::uint64_t>{{111, 1}}));
    EXPECT_EQ(counting.failuresOf(device::Call::GetDevices), 0u);
    EXPECT_EQ(fake.calls.size(), 5u); // every call went through
}

} // namespace
} // namespace acquisition
