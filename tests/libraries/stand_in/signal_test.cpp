// What the analog inputs deliver: quantisation, DAC loopback, sawtooth, sines and scan layout.
#include "ring_helpers.h"
#include "signal_generator.h"
#include "virtual_clock.h"

#include <vortaq/result_codes.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace vortaq::testing {
namespace {

// The 20 V span from -10 V to +10 V is cut into 65536 codes of about 0.000305 V. Code 0 is -10 V
// and code 65535 is one step short of +10 V, so +10 V itself cannot be delivered.
constexpr double kStep = 20.0 / 65536.0;
// 10,000,000 / 325 = 30769.23, the scan rate that the two-second sine runs below are sized for. In
// the same way 10,000,000 / 400 = 25000 in the layout test.
constexpr uint32_t kDivisor30722 = 325;

// Inputs of 0.4 and 0.6 of a step fall on either side of the rounding point. Inputs outside the
// range are clamped, not wrapped: -10.5 gives -10, while 10.0 and 1e9 both give the top code, 10 V
// less a step.
TEST(QuantiseTest, RoundsToTheNearestStepWithinTheRange)
{
    const struct {
        double in;
        double out;
    } cases[] = {
        {0.0, 0.0},          {0.4 * kStep, 0.0}, {0.6 * kStep, kStep}, {-0.6 * kStep, -kStep},
        {5.0, 5.0},          {-10.0, -10.0},     {-10.5, -10.0},       {10.0, 10.0 - kStep},
        {1e9, 10.0 - kStep},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(quantise(c.in), c.out) << c.in;
}

// Adding 10 V and dividing by the step turns a voltage back into its code. Exact comparison with
// the rounded value is sound because the step, 5/16384, is a binary fraction that a double holds
// without error.
TEST(SignalTest, EverySampleLiesOnTheConverterGrid)
{
    const SignalSource source{{12345, 54321}, kDivisor30722};
    // A stride of 7 visits 429 scans, 0 to 2996, on all 16 channels, which spreads the samples
    // over the signals at a seventh of the cost.
    for (uint64_t scan = 0; scan < 3000; scan += 7)
        for (unsigned c = 0; c < 16; ++c) {
            const double steps = (sampleVolts(scan, c, source) + 10.0) / kStep;
            ASSERT_EQ(steps, std::round(steps)) << "scan " << scan << " channel " << c;
            ASSERT_GE(steps, 0.0);
            ASSERT_LE(steps, 65535.0);
        }
}

// Channel 2 delivers the scan number modulo 65536 as its code. Scan 32768 is therefore mid-range
// at 0 V, scan 65535 is the top code, and scan 65536 * 1000 + 3 is code 3 again, three steps above
// -10 V.
TEST(SignalTest, SawtoothRisesOneStepPerScanAndWraps)
{
    const SignalSource source{{0, 0}, kDivisor30722};
    const struct {
        uint64_t scan;
        double volts;
    } cases[] = {{0, -10.0},     {1, -10.0 + kStep},
                 {32768, 0.0},   {65535, 10.0 - kStep},
                 {65536, -10.0}, {65536 * 1000 + 3, -10.0 + 3 * kStep}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(sampleVolts(c.scan, 2, source), c.volts) << c.scan;
}

// Two seconds of a sine channel at 30769 Hz.
std::vector<double> twoSeconds(unsigned channel)
{
    const SignalSource source{{0, 0}, kDivisor30722};
    std::vector<double> volts;
    for (uint64_t scan = 0; scan < 2 * 30769; ++scan)
        volts.push_back(sampleVolts(scan, channel, source));
    return volts;
}

// Counts a crossing only when the signal has been below -0.05 V and later exceeds 0.05 V. The dead
// band keeps noise around zero from counting twice: -1, 0.02, -0.01, 1 is one crossing. A signal
// that starts high counts nothing until it has first gone low.
int risingCrossings(const std::vector<double> &volts)
{
    int crossings = 0;
    bool low = false;
    for (double v : volts) {
        if (v < -0.05)
            low = true;
        else if (v > 0.05 && low) {
            ++crossings;
            low = false;
        }
    }
    return crossings;
}

TEST(SignalTest, SineChannelsHaveDistinctFrequenciesAndAmplitudes)
{
    std::set<int> frequencies;
    std::set<long> amplitudesMillivolts;
    for (unsigned c = 3; c < 16; ++c) {
        const auto volts = twoSeconds(c);
        const auto [low, high] = std::minmax_element(volts.begin(), volts.end());
        // Strict bounds on both sides show that no sine reaches the end codes, where clamping
        // would flatten its peaks and spoil the amplitude comparison.
        EXPECT_GT(*low, -10.0) << c;
        EXPECT_LT(*high, 10.0 - kStep) << c;
        EXPECT_GE(risingCrossings(volts), 1) << c;
        frequencies.insert(risingCrossings(volts));
        amplitudesMillivolts.insert(std::lround(*high * 1000));
    }
    // Channels 3 to 15 are 13 channels, and a set drops duplicates, so 13 entries mean that no two
    // channels share a value. Frequencies are compared as whole crossings in two seconds,
    // amplitudes as peaks rounded to a millivolt.
    EXPECT_EQ(frequencies.size(), 13u);
    EXPECT_EQ(amplitudesMillivolts.size(), 13u);
}

// Against the mean of its neighbours a smooth sine differs by well under a step, so what
// remains is quantisation (at most one step) and the noise.
TEST(SignalTest, SineChannelsCarryALittleNoise)
{
    for (unsigned c = 3; c < 16; ++c) {
        const auto volts = twoSeconds(c);
        double largest = 0;
        // The first and last samples lack a neighbour and are skipped. Writing the bound as i + 1
        // < size() avoids the unsigned wrap that size() - 1 would give for an empty vector.
        for (std::size_t i = 1; i + 1 < volts.size(); ++i)
            largest = std::max(largest, std::abs(volts[i] - (volts[i - 1] + volts[i + 1]) / 2));
        EXPECT_GT(largest, 1.5 * kStep) << c;
        EXPECT_LT(largest, 0.002) << c;
    }
}

// The clock is declared before the model because the model is constructed from it, and members are
// initialised in declaration order.
class DeliveredSignalTest : public ::testing::Test {
protected:
    VirtualClock clock;
    DeviceModel model{clock};
};

TEST_F(DeliveredSignalTest, DacsLoopBackOnChannelsZeroAndOne)
{
    Block block = blockFor(0, 1);
    ASSERT_EQ(startRing(model, block, 1000).code, kOk);
    // The ring keeps running while the outputs change, so each pass checks that scans read after a
    // write carry the new voltage. Channel 1 gets the complement: with counts 0 the pair must read
    // 0 V and 5 V, which exposes swapped channels.
    for (const uint16_t counts : {0, 1, 13107, 32768, 65534, 65535}) {
        ASSERT_EQ(model.writeDac(kSelector, 0, counts), kOk);
        ASSERT_EQ(model.writeDac(kSelector, 1, static_cast<uint16_t>(65535 - counts)), kOk);
        const Read read = readScans(model, block, 4, 2);
        ASSERT_EQ(read.code, kOk);
        for (uint32_t s = 0; s < read.scans; ++s) {
            // Full scale is 5 V at 65535, so 13107 counts give 1 V. Rounding to the converter's
            // grid may move the value by up to half a step, hence the tolerance.
            EXPECT_NEAR(read.volts[2 * s], counts * 5.0 / 65535, kStep / 2) << counts;
            EXPECT_NEAR(read.volts[2 * s + 1], (65535 - counts) * 5.0 / 65535, kStep / 2) << counts;
        }
    }
}

TEST_F(DeliveredSignalTest, DacsStartAtZeroVolts)
{
    Block block = blockFor(0, 1);
    ASSERT_EQ(startRing(model, block, 1000).code, kOk);
    const Read read = readScans(model, block, 1, 2);
    EXPECT_EQ(read.volts, (std::vector<double>{0.0, 0.0}));
}

struct Range {
    unsigned first;
    unsigned last;
};

// GoogleTest finds this function by argument-dependent lookup and uses it to describe the
// parameter; without it a failing case would print the raw bytes of the struct.
void PrintTo(const Range &r, std::ostream *out)
{
    *out << "channels " << r.first << " to " << r.last;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the fixture's own.
class ChannelLayoutTest : public DeliveredSignalTest,
                          public ::testing::WithParamInterface<Range> {};

TEST_P(ChannelLayoutTest, ScansFollowEachOtherChannelsFirstToLast)
{
    const auto [first, last] = GetParam();
    const unsigned channels = last - first + 1;
    Block block = blockFor(first, last);
    // Without this write channel 1 would read 0 V like channel 0, and a mix-up of the two would
    // pass unseen.
    ASSERT_EQ(model.writeDac(kSelector, 1, 40000), kOk);
    ASSERT_EQ(startRing(model, block, 25000).code, kOk);
    const Read read = readScans(model, block, 50, channels);
    ASSERT_EQ(read.code, kOk);
    const SignalSource source{{0, 40000}, 400};
    // Samples lie scan by scan with no padding for channels outside the range. For channels 5 to
    // 7, channel 6 of scan 2 is at index 2 * 3 + 1 = 7.
    for (uint32_t s = 0; s < 50; ++s)
        for (unsigned i = 0; i < channels; ++i)
            ASSERT_EQ(read.volts[s * channels + i], sampleVolts(s, first + i, source))
                << "scan " << s << " channel " << first + i;
}

INSTANTIATE_TEST_SUITE_P(Ranges, ChannelLayoutTest,
                         ::testing::Values(Range{0, 15}, Range{0, 2}, Range{2, 2}, Range{5, 7},
                                           Range{15, 15}),
                         [](const auto &info) {
                             // GoogleTest needs a unique suffix of letters, digits and underscores
                             // for each case; Range{0, 15} becomes Channels0To15.
                             return "Channels" + std::to_string(info.param.first) + "To" +
                                    std::to_string(info.param.last);
                         });

TEST_F(DeliveredSignalTest, SamplesDependOnlyOnScanAndChannel)
{
    Block block = blockFor(0, 15);
    ASSERT_EQ(startRing(model, block, 30722).code, kOk);
    const Read whole = readScans(model, block, 600, 16);
    ASSERT_EQ(model.endRing(kSelector, nullptr), kOk);

    // Moves the clock between the runs, so a signal derived from absolute time instead of the scan
    // number would differ in the second run.
    clock.advance(1234567ns);
    ASSERT_EQ(startRing(model, block, 30722).code, kOk);
    std::vector<double> pieces;
    // 300 reads of 2 scans cover the same 600 scans as the single read above, so the two vectors
    // must match sample for sample, whatever the read size.
    for (int i = 0; i < 300; ++i) {
        const Read read = readScans(model, block, 2, 16);
        pieces.insert(pieces.end(), read.volts.begin(), read.volts.end());
    }
    EXPECT_EQ(pieces, whole.volts);
}

} // namespace
} // namespace vortaq::testing
