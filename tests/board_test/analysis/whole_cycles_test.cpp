// The code-density record cut to the sine's whole cycles, its bounds and its phases, on
// synthetic records of an ideal 16-bit converter.
#include "normal_quantile.h"
#include "phase_coverage.h"
#include "whole_cycle_figures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <numbers>
#include <optional>
#include <random>

namespace board_test {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kCodes = 65536;
constexpr double kResolutionLsb = 0.3;
constexpr double kConfidence = 0.95;

std::uint64_t recordLength()
{
    return histogramRecordLength(16, kResolutionLsb, twoSidedZ(kConfidence));
}

// A converter fed a sine 2 % over its range with gaussian noise from a fixed seed. The phase is
// kept in long double, so a sine locked to the rate stays locked over the record.
struct Converter {
    double bowLsb = 0;                      // second order: this much at mid-scale
    std::optional<std::uint32_t> missing{}; // a code that reads as the next
    double noiseLsb = 0.7;

    template <class Each>
    void convert(double sineHz, double rateHz, std::uint64_t samples, Each each) const
    {
        std::mt19937_64 rng(11);
        std::normal_distribution<double> noise(0.0, noiseLsb);
        const long double cyclesPerSample = (long double)sineHz / rateHz;
        const double amplitude = kCodes / 2 * 1.02;
        for (std::uint64_t n = 0; n < samples; ++n) {
            const long double cycles = cyclesPerSample * (long double)n;
            const double phase = double(cycles - std::floor(cycles));
            double x = kCodes / 2 + amplitude * std::sin(2 * kPi * phase + 0.3) + noise(rng);
            const double fraction = std::clamp(x / kCodes, 0.0, 1.0);
            x += bowLsb * 4 * fraction * (1 - fraction);
            auto code = std::uint32_t(std::clamp(std::round(x), 0.0, kCodes - 1));
            if (code == missing)
                ++code;
            each(code);
        }
    }

    WholeCycleHistogram record(double sineHz, double rateHz, std::uint64_t samples) const
    {
        WholeCycleHistogram h{std::size_t(kCodes), samples};
        convert(sineHz, rateHz, samples, [&](std::uint32_t code) { h.add(code); });
        return h;
    }
};

// The share of inner codes whose DNL is beyond the plan's resolution.
double shareBeyond(const CodeDensity &d, double resolution)
{
    const auto beyond = std::count_if(d.dnl.begin() + 1, d.dnl.end() - 1,
                                      [&](double v) { return std::abs(v) > resolution; });
    return double(beyond) / double(d.dnl.size() - 2);
}

struct Row {
    const char *name;
    double planHz; // what the plan asked; the record does not use it
    double sineHz; // what the generator gives
    double rateHz;
    bool measured; // else the record shows the sine locked to the sample clock
    friend void PrintTo(const Row &r, std::ostream *os) { *os << r.name; }
};

class IdealConverter : public ::testing::TestWithParam<Row> {};

TEST_P(IdealConverter, IsWithinTheStatedBoundsOrTheLockIsFound)
{
    const Row r = GetParam();
    const WholeCycleHistogram record = Converter{}.record(r.sineHz, r.rateHz, recordLength());
    ASSERT_GE(record.cycles(), kLeastWholeCycles);
    EXPECT_NEAR(record.cyclesPerSample() * r.rateHz, r.sineHz, 1e-6 * r.sineHz);
    // At most the part cycles at either end are cut away.
    EXPECT_GE(double(record.samplesKept()), double(record.samplesSeen()) - 2 * r.rateHz / r.sineHz);
    const WholeCycleFigures f = analyseWholeCycles(record, kConfidence);
    const CodeDensity &d = f.density;
    std::cout << r.name << ": inlLsb " << d.maxAbsInl << " +- " << f.uncertainty.inlLsb
              << ", dnlLsb " << d.maxAbsDnl << " +- " << f.uncertainty.dnlLsb << ", "
              << d.missingCodes.size() << " missing, beyond " << kResolutionLsb << " LSB "
              << shareBeyond(d, kResolutionLsb) * 100 << " % of codes, phase gap " << f.phaseGapLsb
              << " LSB\n";
    if (!r.measured) {
        EXPECT_GT(f.phaseGapLsb, kWidestPhaseGapLsb);
        return;
    }
    EXPECT_LE(f.phaseGapLsb, kWidestPhaseGapLsb);
    EXPECT_LE(d.maxAbsInl, f.uncertainty.inlLsb);
    EXPECT_LE(d.maxAbsDnl, f.uncertainty.dnlLsb);
    EXPECT_LE(shareBeyond(d, kResolutionLsb), 1 - kConfidence);
    EXPECT_TRUE(d.missingCodes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Sines, IdealConverter,
    ::testing::Values(
        // 100 kHz is no whole multiple of 97 Hz.
        Row{"plan_97Hz_sine_0_01_percent_off", 97, 97.0097, 1e5, true},
        Row{"plan_97Hz_sine_0_5_percent_off", 97, 97.485, 1e5, true},
        // 100 kHz is 50,000 times 2 Hz: 0.5 % off, each cycle's samples fall between the last
        // one's; 0.01 % off, they creep by a tenth of a sample a cycle and leave gaps.
        Row{"plan_2Hz_whole_multiple_sine_0_5_percent_off", 2, 2.01, 1e5, true},
        Row{"plan_2Hz_whole_multiple_sine_0_01_percent_off", 2, 2.0002, 1e5, false},
        Row{"plan_100Hz_whole_multiple_sine_0_01_percent_off", 100, 100.01, 1e5, false},
        // The sine itself a whole fraction of the rate: the same thousand phases every cycle.
        Row{"sine_a_whole_fraction_of_the_rate_plan_0_5_percent_off", 100.5, 100, 1e5, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(IdealConverter, WholeCyclesRemoveTheBowThatAPartCycleGives)
{
    // The same samples uncut: the part cycle at the end tilts every level.
    const std::uint64_t n = recordLength();
    WholeCycleHistogram record(std::size_t(kCodes), n);
    std::vector<std::uint64_t> uncut(std::size_t(kCodes), 0);
    Converter{}.convert(97.0097, 1e5, n, [&](std::uint32_t code) {
        record.add(code);
        ++uncut[code];
    });
    const WholeCycleFigures f = analyseWholeCycles(record, kConfidence);
    const double uncutInl = codeDensity(uncut).maxAbsInl;
    std::cout << "uncut inlLsb " << uncutInl << ", whole cycles " << f.density.maxAbsInl << " +- "
              << f.uncertainty.inlLsb << "\n";
    EXPECT_GT(uncutInl, 2 * f.uncertainty.inlLsb);
    EXPECT_LE(f.density.maxAbsInl, f.uncertainty.inlLsb);
}

TEST(IdealConverter, AMissingCodeIsStillFound)
{
    const Converter converter{0, 30000u};
    const WholeCycleFigures f =
        analyseWholeCycles(converter.record(97.485, 1e5, recordLength()), kConfidence);
    std::cout << "missing 30000: dnl[30000] " << f.density.dnl[30000] << ", dnl[30001] "
              << f.density.dnl[30001] << " +- " << f.uncertainty.dnlLsb << "\n";
    EXPECT_EQ(f.density.missingCodes, std::vector<std::uint32_t>{30000});
    EXPECT_NEAR(f.density.dnl[30000], -1, 1e-12);
    EXPECT_NEAR(f.density.dnl[30001], 1, f.uncertainty.dnlLsb);
}

TEST(IdealConverter, ABowIsMeasuredWithinItsBound)
{
    // 3 LSB at mid-scale, 0 at the ends: the best straight line leaves 2 LSB at the ends.
    const Converter converter{3.0};
    const WholeCycleFigures f =
        analyseWholeCycles(converter.record(97.485, 1e5, recordLength()), kConfidence);
    std::cout << "bow: inlLsb " << f.density.maxAbsInl << " +- " << f.uncertainty.inlLsb << "\n";
    EXPECT_NEAR(f.density.maxAbsInl, 2.0, f.uncertainty.inlLsb);
    EXPECT_GT(f.density.maxAbsInl, 1.0);
}

TEST(WholeCycles, KeepFromTheFirstRiseThroughMidScaleToTheLast)
{
    // A triangle of 40 samples a cycle from the bottom, 3.5 cycles, on 8 codes: it first reaches
    // code 4 at sample 11 (from 3 at sample 10), so the starts are at 10.5, 50.5, 90.5 and 130.5
    // and samples 11 to 130 are kept: three cycles, the first two in the first half.
    WholeCycleHistogram h(8, 140);
    for (int n = 0; n < 140; ++n) {
        const int t = n % 40;
        h.add(std::uint32_t((t < 20 ? t : 40 - t) * 8 / 21));
    }
    EXPECT_EQ(h.cycles(), 3u);
    EXPECT_EQ(h.samplesSeen(), 140u);
    EXPECT_EQ(h.samplesKept(), 120u);
    const std::vector<std::uint64_t> cycle{5, 6, 4, 6, 6, 4, 6, 3};
    EXPECT_EQ(h.half(1), cycle);
    std::vector<std::uint64_t> two = cycle, three = cycle;
    for (std::size_t k = 0; k < cycle.size(); ++k)
        two[k] *= 2, three[k] *= 3;
    EXPECT_EQ(h.half(0), two);
    EXPECT_EQ(h.histogram(), three);
    EXPECT_NEAR(h.cyclesPerSample(), 1.0 / 40, 1e-12);
}

TEST(WholeCycles, UnderTwoRisesNothingIsKept)
{
    WholeCycleHistogram h(8, 8);
    for (const std::uint32_t c : {0u, 2u, 5u, 7u, 5u, 2u, 0u})
        h.add(c);
    h.add(std::nullopt);
    EXPECT_EQ(h.cycles(), 0u);
    EXPECT_EQ(h.samplesSeen(), 8u);
    EXPECT_EQ(h.samplesKept(), 0u);
    EXPECT_EQ(h.cyclesPerSample(), 0.0);
}

// The widest gap between the phases of n samples, by sorting them.
double sortedWidestGap(long double cyclesPerSample, std::uint64_t n)
{
    std::vector<double> phases(n);
    for (std::uint64_t i = 0; i < n; ++i) {
        const long double c = cyclesPerSample * (long double)i;
        phases[i] = double(c - std::floor(c));
    }
    std::sort(phases.begin(), phases.end());
    double widest = 1 - phases.back() + phases.front();
    for (std::size_t i = 1; i < n; ++i)
        widest = std::max(widest, phases[i] - phases[i - 1]);
    return widest;
}

TEST(PhaseCoverage, TheWidestGapIsTheSortedPhases)
{
    const std::pair<double, std::uint64_t> table[] = {
        {0.6180339887498949, 100'000}, // the golden ratio: gaps near 1 / n
        {0.001, 50'000},               // locked: a thousand phases
        {0.0010001, 200'000},          // creeping by a ten-thousandth of a cycle a cycle
        {97.485 / 1e5, 300'000},
        {0.123456789, 2},
        {0.25, 3}};
    for (const auto &[f, n] : table)
        EXPECT_NEAR(widestPhaseGap(f, n), sortedWidestGap(f, n), 1e-9 * sortedWidestGap(f, n))
            << f << " x " << n;
    EXPECT_NEAR(widestPhaseGap(0.001, 5'000'000), 0.001, 1e-12);
}

} // namespace
} // namespace board_test
