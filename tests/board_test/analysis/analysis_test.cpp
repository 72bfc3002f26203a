// The measurements' mathematics on synthetic records whose answers are known.
#include "code_density.h"
#include "noise_figures.h"
#include "sine_fit.h"
#include "sine_record.h"
#include "tone_analysis.h"
#include "transfer_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace board_test {
namespace {

// Checks the analysis functions by feeding them inputs whose right answers can be worked out on
// paper. quantisedSine and overdrivenSineHistogram make the larger inputs: volts on the code grid
// for the tone figures, counts per code for the linearity figures. effectiveBits and expectedBits
// reach the same figure from two sides, one from the measured SINAD and one from the noise put in,
// and the parameterised sine test compares them. The random generators have fixed seeds and the
// tests share nothing but constants, so their order does not matter.
constexpr double kPi = std::numbers::pi;
const ConverterScale k16Bit{-10, 10, 16};

// A sine on a 16-bit +-10 V converter: gaussian noise of `noiseLsb` before quantisation, and a
// third harmonic `h3` of the amplitude.
std::vector<double> quantisedSine(std::size_t n, double cycles, double amplitude, double noiseLsb,
                                  double h3 = 0, unsigned seed = 1)
{
    std::mt19937_64 rng(seed);
    std::normal_distribution<double> noise(0.0, noiseLsb * k16Bit.lsbVolts());
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i) {
        // `cycles` counts over the whole record: a whole number ends where it began, a fraction
        // leaves a jump between the last sample and the first.
        const double phase = 2 * kPi * cycles * double(i) / double(n) + 0.3;
        const double x = amplitude * (std::sin(phase) + h3 * std::sin(3 * phase)) + noise(rng);
        // Clamping holds a noisy peak beyond the range at code 0 or 65,535, as a converter
        // saturates.
        const double code = std::clamp(std::round((x + 10) / k16Bit.lsbVolts()), 0.0, 65535.0);
        v[i] = -10 + code * k16Bit.lsbVolts();
    }
    return v;
}

// Effective bits as the usual definition has them: from SINAD, corrected to full scale.
double effectiveBits(const ToneFigures &s, double amplitude)
{
    // At 9.5 V the last term adds 20 log10(10 / 9.5) = 0.45 dB, or 0.07 bit, for the range the
    // sine leaves unused.
    return (s.sinadDb - 1.76 + 20 * std::log10(10.0 / amplitude)) / 6.02;
}

// What quantisation and gaussian noise of sigma LSB give: log2(FSR / (sqrt(12) * rms error)).
double expectedBits(double noiseLsb)
{
    // Rounding error is uniform over one LSB, so its variance is 1/12 and adds to the noise by
    // squares. No noise gives exactly 16 bits; 1.5 LSB gives an rms of 1.53 and 13.6 bits.
    const double rms = std::sqrt(1.0 / 12 + noiseLsb * noiseLsb);
    return 16 - std::log2(rms * std::sqrt(12.0));
}

TEST(SineFit, ThreeParametersAtTheKnownFrequencyThenFourFromANearOne)
{
    const std::size_t n = 4096;
    std::vector<double> y(n);
    // Radians per sample, while fitSineAt takes cycles per sample. 37.25 is not whole, so the fit
    // cannot lean on a coherent record.
    const double w = 2 * kPi * 37.25 / n;
    for (std::size_t i = 0; i < n; ++i)
        y[i] = 1.5 * std::cos(w * double(i)) - 0.5 * std::sin(w * double(i)) + 0.25;
    const SineFit exact = fitSineAt(y, 37.25 / n);
    EXPECT_NEAR(exact.a, 1.5, 1e-9);
    EXPECT_NEAR(exact.b, -0.5, 1e-9);
    EXPECT_NEAR(exact.c, 0.25, 1e-9);
    EXPECT_LT(exact.rmsResidual, 1e-9);

    const SineFit start = fitSineAt(y, 37.3 / n); // a generator 0.13 % off its dial
    // The wrong frequency drifts by 0.05 cycle over the record, which no choice of a, b and c can
    // absorb.
    EXPECT_GT(start.rmsResidual, 1e-3);
    const SineFit refined = refineSine(y, start);
    EXPECT_TRUE(refined.converged);
    EXPECT_NEAR(refined.w, w, 1e-12);
    EXPECT_NEAR(refined.amplitude(), std::hypot(1.5, 0.5), 1e-9);
    EXPECT_LT(refined.rmsResidual, 1e-9);
    EXPECT_EQ(refined.residuals.size(), n);
}

struct SineCase {
    const char *name;
    std::size_t samples;
    double cycles; // whole: coherent; else windowed
    double noiseLsb;
};

class SineTones : public ::testing::TestWithParam<SineCase> {};

TEST_P(SineTones, EffectiveBitsAreWhatTheNoiseImplies)
{
    const SineCase c = GetParam();
    const double amplitude = 9.5;
    const auto v = quantisedSine(c.samples, c.cycles, amplitude, c.noiseLsb);
    const ToneFigures s = analyseTones(v, c.cycles, 10.0);
    // The analysis must choose the window from the cycle count itself: 1031 needs none, 1031.37
    // does.
    EXPECT_EQ(s.windowed, c.cycles != std::round(c.cycles));
    EXPECT_NEAR(effectiveBits(s, amplitude), expectedBits(c.noiseLsb), 0.1);
    EXPECT_NEAR(s.signalDbfs, 20 * std::log10(amplitude / 10.0), 0.01);
}

// The coherent cycle counts share no factor with their sample counts (1031 and 4097 against 2^16,
// 33 against 20,000), so no phase is sampled twice and the rounding error stays spread like noise.
// Repeated phases would gather it in harmonics and spoil the 1/12 in expectedBits.
INSTANTIATE_TEST_SUITE_P(Cases, SineTones,
                         ::testing::Values(SineCase{"coherent_quantisation_only", 65536, 1031, 0},
                                           SineCase{"coherent_1_5_lsb", 65536, 1031, 1.5},
                                           SineCase{"coherent_5_lsb", 65536, 4097, 5},
                                           SineCase{"windowed_1_5_lsb", 65536, 1031.37, 1.5},
                                           SineCase{"coherent_odd_length", 20000, 33, 1.5}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SineTones, AThirdHarmonicIsTheDistortionAndTheLargestSpur)
{
    const double h3 = std::pow(10.0, -60.0 / 20); // -60 dBc
    const auto v = quantisedSine(65536, 1031, 9.0, 0.5, h3);
    const ToneFigures s = analyseTones(v, 1031, 10.0);
    EXPECT_NEAR(s.thdDb, -60, 0.5);
    EXPECT_NEAR(s.sfdrDb, 60, 0.5);
    ASSERT_EQ(s.harmonicBins.size(), 5u);
    // The list starts at the second harmonic, so index 1 is the third: 3 x 1031 = 3093.
    EXPECT_EQ(s.harmonicBins[1], 3093u);
    // The default seed gives both records the same noise, so the harmonic is the only difference
    // between them before rounding.
    const auto clean = analyseTones(quantisedSine(65536, 1031, 9.0, 0.5), 1031, 10.0);
    EXPECT_LT(clean.thdDb, -90);
    EXPECT_GT(clean.sfdrDb, 95);
}

TEST(SineTones, HarmonicsFoldIntoTheFirstNyquistZone)
{
    const auto v = quantisedSine(1024, 201, 9.0, 1.0);
    const ToneFigures s = analyseTones(v, 201, 10.0);
    // 2 x 201 = 402; 3 x 201 = 603 -> 1024 - 603 = 421; 4 x 201 = 804 -> 220.
    EXPECT_EQ(s.harmonicBins[0], 402u);
    EXPECT_EQ(s.harmonicBins[1], 421u);
    EXPECT_EQ(s.harmonicBins[2], 220u);
}

// A 10-bit converter keeps the histogram small; the method does not depend on the bits.
std::vector<std::uint64_t> overdrivenSineHistogram(std::size_t samples, int bits)
{
    const double codes = std::ldexp(1.0, bits);
    std::vector<std::uint64_t> h(std::size_t(codes), 0);
    // The sine must pass both ends. At 10 bits it swings 522.24 about 512, from -10.24 to 1034.24,
    // and the clamp below piles the overshoot into codes 0 and 1023.
    const double amplitude = codes / 2 * 1.02, centre = codes / 2;
    const double step = 2 * kPi * 0.6180339887498949; // the golden ratio: no period at all
    for (std::size_t i = 0; i < samples; ++i) {
        const double x = centre + amplitude * std::sin(step * double(i));
        ++h[std::size_t(std::clamp(std::floor(x), 0.0, codes - 1))];
    }
    return h;
}

TEST(CodeDensity, AnIdealConverterHasNoLinearityError)
{
    const auto h = overdrivenSineHistogram(2'000'000, 10);
    const CodeDensity d = codeDensity(h);
    EXPECT_EQ(d.samples, 2'000'000u);
    // A code near the middle gets about 2,000,000 / (pi x 522.24) = 1219 counts, so 0.1 LSB is
    // some 122 counts.
    EXPECT_LT(d.maxAbsDnl, 0.1);
    EXPECT_LT(d.maxAbsInl, 0.1);
    EXPECT_TRUE(d.missingCodes.empty());
}

TEST(CodeDensity, AMissingCodeAndAWideOneAreFound)
{
    auto h = overdrivenSineHistogram(2'000'000, 10);
    // Add before clearing, or the counts of code 300 would be lost.
    h[301] += h[300]; // code 300 never comes: its inputs read as 301
    h[300] = 0;
    const CodeDensity d = codeDensity(h);
    ASSERT_EQ(d.missingCodes, std::vector<std::uint32_t>{300});
    // No counts means zero width and a DNL of exactly -1. Code 301 is about two codes wide, so it
    // only comes near +1.
    EXPECT_NEAR(d.dnl[300], -1.0, 1e-12);
    EXPECT_NEAR(d.dnl[301], 1.0, 0.1);
    EXPECT_NEAR(d.maxAbsDnl, 1.0, 0.1);
}

TEST(CodeDensity, RecordLengthForTheResolutionAndConfidence)
{
    // pi * 2^15 * 1.96^2 / 0.1^2 = 39,546,854.6
    EXPECT_EQ(histogramRecordLength(16, 0.1, 1.96), 39'546'855u);
    // 12 bits give 2^11 = 2048, and 1,447,645.9 is rounded up to 1,447,646.
    EXPECT_EQ(histogramRecordLength(12, 0.2, 3.0), std::uint64_t(std::ceil(kPi * 2048 * 9 / 0.04)));
}

TEST(TransferFit, GainOffsetAndABowAreTheChainsErrors)
{
    const double lsb = k16Bit.lsbVolts();
    const double ideal = 5.0 / 65535; // volts per output code
    std::vector<TransferPoint> sweep;
    for (int i = 0; i <= 32; ++i) {
        const double code = 65535.0 * i / 32, x = code / 65535;
        const double bow = 4 * lsb * 4 * x * (1 - x); // 4 LSB at mid-scale, 0 at the ends
        sweep.push_back({code, ideal * code * 1.0005 + 3 * lsb + bow});
    }
    const TransferFit f = fitTransfer(sweep, ideal, lsb);
    // The line through the end points takes up the 0.05 % gain and the 3 LSB offset and leaves the
    // bow alone. Point 16 is x = 0.5, where 4x(1 - x) = 1.
    EXPECT_NEAR(f.maxAbsInlEndpoint, 4.0, 1e-9);
    EXPECT_NEAR(f.inlEndpoint[16], 4.0, 1e-9);
    EXPECT_TRUE(f.monotonic);

    std::vector<TransferPoint> straight;
    for (int i = 0; i <= 32; ++i) {
        const double code = 65535.0 * i / 32;
        straight.push_back({code, ideal * code * 1.0005 + 3 * lsb});
    }
    const TransferFit g = fitTransfer(straight, ideal, lsb);
    EXPECT_NEAR(g.gainError, 0.0005, 1e-9);
    EXPECT_NEAR(g.offsetVolts / lsb, 3.0, 1e-6);
    EXPECT_LT(g.maxAbsInlBestFit, 1e-6);
    EXPECT_LT(g.maxAbsDnl, 1e-9);
}

TEST(TransferFit, AStepBackIsNotMonotonic)
{
    const std::vector<TransferPoint> sweep{{0, 0.0}, {100, 0.01}, {200, 0.005}, {300, 0.03}};
    const TransferFit f = fitTransfer(sweep, 1e-4, 1e-3);
    EXPECT_FALSE(f.monotonic);
    // Four points make three steps; the middle one drops 5 mV where the ideal line rises 10 mV.
    ASSERT_EQ(f.dnl.size(), 3u);
    EXPECT_LT(f.dnl[1], -1.0);
}

TEST(NoiseFigures, OffsetSpreadAndEffectiveBitsOfAnInputAtRest)
{
    std::mt19937_64 rng(7);
    const double lsb = k16Bit.lsbVolts();
    std::normal_distribution<double> noise(3 * lsb, 1.5 * lsb); // 3 LSB above mid-scale
    std::vector<double> v(200'000);
    for (double &x : v)
        x = -10 + std::round((noise(rng) + 10) / lsb) * lsb;
    const NoiseFigures f = noiseFigures(v, k16Bit);
    EXPECT_NEAR(f.meanLsb, 3.0, 0.1);
    EXPECT_NEAR(f.sdLsb, std::sqrt(1.5 * 1.5 + 1.0 / 12), 0.05 * 1.5);
    // Computed from the measured spread, not the injected one, so only arithmetic error is
    // allowed.
    EXPECT_NEAR(f.effectiveBits, 16 - std::log2(f.sdLsb * std::sqrt(12.0)), 1e-12);
    EXPECT_GE(f.peakToPeakLsb, 10);
    EXPECT_EQ(f.outOfRange, 0u);
    EXPECT_EQ(f.saturated, 0u);
    std::uint64_t counted = 0;
    for (const auto &[code, count] : f.histogram)
        counted += count;
    EXPECT_EQ(counted, v.size());
}

TEST(NoiseFigures, SaturatedAndOutOfRangeSamplesAreCounted)
{
    // The first two are the bottom and top codes and count as saturated. 11 V and NaN count as out
    // of range only, and 0 V as neither.
    const std::vector<double> v{-10.0, 10.0 - k16Bit.lsbVolts(), 11.0, NAN, 0.0};
    const NoiseFigures f = noiseFigures(v, k16Bit);
    EXPECT_EQ(f.saturated, 2u);
    EXPECT_EQ(f.outOfRange, 2u);
}

struct RecordCase {
    const char *name;
    double rateHz, sineHz;
    SineRecord expected;
};

class SineRecordChoice : public ::testing::TestWithParam<RecordCase> {};

TEST_P(SineRecordChoice, IsCoherentWhereRateAndFrequencyAllow)
{
    const RecordCase c = GetParam();
    const SineRecord r = chooseSineRecord(c.rateHz, c.sineHz, 65536, 4096, 131072);
    EXPECT_EQ(r.samples, c.expected.samples);
    EXPECT_NEAR(r.cycles, c.expected.cycles, 1e-6);
    EXPECT_EQ(r.coherent, c.expected.coherent);
}

// The ratio in lowest terms decides. 50 Hz at a 33 us scan period is 0.00165 = 33 / 20,000, a
// usable length. 250.5 / 1000 = 501 / 2,000 is shorter than the 4,096 passed in, and 600 Hz is
// over half the rate. Such cases fall back to 65,536 samples and a fractional cycle count.
INSTANTIATE_TEST_SUITE_P(
    Cases, SineRecordChoice,
    ::testing::Values(
        RecordCase{"one_hertz_at_ten_kilohertz", 10000, 1, {10000, 1, true}},
        RecordCase{"scan_period_of_33_us", 1e9 / 33000, 50, {20000, 33, true}},
        RecordCase{"three_hertz_at_25k", 25000, 3, {25000, 3, true}},
        RecordCase{"too_few_samples_for_coherence", 1000, 250.5, {65536, 65536 * 0.2505, false}},
        RecordCase{"irrational_ratio",
                   10000,
                   std::numbers::pi,
                   {65536, 65536 * std::numbers::pi / 10000, false}},
        RecordCase{"above_nyquist", 1000, 600, {65536, 65536 * 0.6, false}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace board_test
