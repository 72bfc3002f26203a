// An imperfect board's noise: white, gaussian, of the rms asked for, and a fixed function of the
// scan and the channel.
#include "board_helpers.h"

#include <cmath>
#include <numeric>
#include <set>

namespace vortaq::testing {
namespace {

// Together these tell white gaussian noise from other kinds: the fraction within one rms depends
// on the distribution's shape, and the lag-one correlation on its order in time.
struct Moments {
    double mean = 0;
    double rms = 0;          // about the mean
    double withinOneRms = 0; // fraction of samples within one rms of the mean
    double lagOne = 0;       // correlation of neighbouring samples
};

// Needs samples that are not all equal, since the correlation divides by their summed squares. For
// 1, -1, 1, -1 the rms is 1 and lagOne is -3/4, as four samples have only three neighbouring
// pairs.
Moments momentsOf(const std::vector<double> &x)
{
    const double n = static_cast<double>(x.size());
    Moments m;
    m.mean = std::accumulate(x.begin(), x.end(), 0.0) / n;
    double squares = 0, products = 0, within = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double d = x[i] - m.mean;
        squares += d * d;
        if (i > 0)
            products += d * (x[i - 1] - m.mean);
    }
    m.rms = std::sqrt(squares / n);
    // Takes a second pass because the rms is known only after the first.
    for (const double v : x)
        within += std::abs(v - m.mean) <= m.rms ? 1 : 0;
    m.withinOneRms = within / n;
    m.lagOne = products / squares;
    return m;
}

// The rms is in LSB at the input, so DAC noise given in mV is multiplied by 3.2768.
struct NoiseCase {
    const char *faults;
    unsigned channel;
    double rmsLsb;
};

void PrintTo(const NoiseCase &c, std::ostream *out)
{
    *out << '"' << c.faults << "\" channel " << c.channel;
}

class NoiseTest : public BoardTest, public ::testing::WithParamInterface<NoiseCase> {};

// About 0 V, in LSB from code 32768; 100000 scans put the mean within 0.05 rms and the rms within
// 1 % of the truth with a wide margin.
TEST_P(NoiseTest, IsWhiteGaussianOfTheRmsAskedFor)
{
    const NoiseCase c = GetParam();
    set(c.faults);
    writeDacs(0);
    const uint32_t scans = 100000;
    const std::vector<long> read = codes(c.channel, c.channel, scans);
    std::vector<double> lsb;
    for (const long code : read)
        lsb.push_back(static_cast<double>(code - 32768));
    const Moments m = momentsOf(lsb);
    // Independent errors add as squares, and rounding to whole codes adds a variance of 1/12: an
    // rms of 7.5 becomes about 7.506.
    const double expectedRms = std::sqrt(c.rmsLsb * c.rmsLsb + 1.0 / 12); // and quantisation
    EXPECT_NEAR(m.mean, 0.0, 0.05 * c.rmsLsb);
    EXPECT_NEAR(m.rms / expectedRms, 1.0, 0.02);
    EXPECT_NEAR(m.withinOneRms, 0.6827, 0.015) << "not gaussian (uniform gives 0.577)";
    EXPECT_NEAR(m.lagOne, 0.0, 0.02) << "not white";
}

// Each case needs a signal resting at 0 V. Writing 0 to the DACs does that for channels 0 and 1,
// while channel 14 relies on its negligible sine.
INSTANTIATE_TEST_SUITE_P(Cases, NoiseTest,
                         ::testing::Values(NoiseCase{"in0.noise=100", 0, 100},
                                           NoiseCase{"in1.noise=7.5", 1, 7.5},
                                           NoiseCase{"out1.noise=2", 1, 2 * 3.2768},
                                           NoiseCase{"in14.sine=0.000001;in14.noise=20", 14, 20}));

// Noise on input 1 and DAC 1 must not leak into channel 0.
TEST_F(BoardTest, NoiselessChannelStaysPut)
{
    set("in1.noise=50;out1.noise=5");
    writeDacs(0);
    for (const long code : codes(0, 0, 1000))
        ASSERT_EQ(code, 32768);
}

TEST_F(BoardTest, NoiseOfTwoChannelsIsIndependent)
{
    set("in0.noise=10;in1.noise=10");
    writeDacs(0);
    const std::vector<double> read = volts(0, 1, 50000);
    double both = 0, first = 0, second = 0;
    // Steps over pairs, as the two channels alternate in the samples.
    for (std::size_t i = 0; i < read.size(); i += 2) {
        both += read[i] * read[i + 1];
        first += read[i] * read[i];
        second += read[i + 1] * read[i + 1];
    }
    // Rules out silent channels, for which the quotient below would be 0/0.
    EXPECT_GT(first, 0);
    EXPECT_NEAR(both / std::sqrt(first * second), 0.0, 0.03);
}

// Each call to volts starts a fresh run, so scan numbers begin again at zero. Moving the clock by
// 77 s in between shows that the noise depends on the scan and not on the time.
TEST_F(BoardTest, SameScanSameSample)
{
    set("in0.noise=3;out1.noise=1;in2.noise=2;in3.noise=4");
    writeDacs(20000);
    const std::vector<double> first = volts(0, 3, 3000);
    clock.advance(std::chrono::seconds(77));
    const std::vector<double> again = volts(0, 3, 3000);
    EXPECT_EQ(again, first);
    // Constant noise would also repeat exactly, so channel 0, every fourth sample, must take more
    // than ten different values.
    std::set<double> channelZero;
    for (std::size_t i = 0; i < first.size(); i += 4)
        channelZero.insert(first[i]);
    EXPECT_GT(channelZero.size(), 10u) << "the noise does not change from scan to scan";
}

} // namespace
} // namespace vortaq::testing
