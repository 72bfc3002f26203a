// Raw samples to volts and back, sample sizes and the ranges chosen.
#include "ramp_check.h"
#include "range_choice.h"
#include "sample_conversion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vortaq_comedi::testing {
namespace {

// One step is 20 / 65536 V, which a double holds exactly, so each code must survive the trip to
// volts and back without a tolerance.
TEST(Conversion, EverySixteenBitCodeOnTenVoltsComesBackExactlyThroughTheRampCheck)
{
    const SampleConverter converter({-10, 10, UNIT_volt}, 0xFFFF);
    // The counter is wider than 16 bits on purpose: a 16-bit one would wrap from 0xFFFF to 0 and
    // the loop would not end.
    for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
        const auto back = acquisition::rampCode(converter.volts(code));
        // Stops at the first bad code, so that a wrong rule does not print thousands of failures.
        ASSERT_TRUE(back) << code;
        ASSERT_EQ(*back, code);
    }
    EXPECT_DOUBLE_EQ(converter.volts(0), -10.0);
    EXPECT_DOUBLE_EQ(converter.volts(0x8000), 0.0);
}

struct VoltsCase {
    Range range;
    std::uint32_t maxData;
    std::uint32_t raw;
    double volts;
};

class ToVolts : public ::testing::TestWithParam<VoltsCase> {};

// A step is the span divided by maxData + 1. On -5 to 5 V with 16 bits, code 0x4000 is 16384 * 10
// / 65536 = 2.5 V above the minimum, which gives -2.5 V.
TEST_P(ToVolts, IsAStepAboveTheRangesMinimum)
{
    const VoltsCase c = GetParam();
    // The tolerance is far below the finest step tested, about 4.7e-9 V for the 32-bit converter,
    // so an error of one code still shows.
    EXPECT_NEAR(SampleConverter(c.range, c.maxData).volts(c.raw), c.volts, 1e-12);
}

// The highest code stays one step below the range's maximum. In the 32-bit row maxData + 1 does
// not fit in 32 bits and would wrap to 0, so the divisor needs a wider type.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToVolts,
    ::testing::Values(
        VoltsCase{{-10, 10, UNIT_volt}, 0xFFFF, 0xFFFF, 10.0 - 20.0 / 65536},
        VoltsCase{{-5, 5, UNIT_volt}, 0xFFFF, 0x4000, -2.5},
        VoltsCase{{0, 10, UNIT_volt}, 0xFFF, 0x800, 5.0},         // 12-bit unipolar
        VoltsCase{{-10, 10, UNIT_volt}, 0xFFFFFF, 0x800000, 0.0}, // 24-bit
        VoltsCase{{-10, 10, UNIT_volt}, 0xFFFFFFFF, 0xFFFFFFFF, 10.0 - 20.0 / 4294967296.0}));

// The polynomial is evaluated at raw - origin, here 1100 - 100 = 1000, giving 0.5 + 1 + 0.001 =
// 1.501 V. The linear rule would give about -9.66 V, so the two cannot be confused.
TEST(Conversion, ACalibrationPolynomialReplacesTheLinearRule)
{
    Polynomial p;
    p.coefficients[0] = 0.5;
    p.coefficients[1] = 0.001;
    p.coefficients[2] = 1e-9;
    p.origin = 100;
    p.order = 2;
    const SampleConverter converter({-10, 10, UNIT_volt}, 0xFFFF, p);
    EXPECT_NEAR(converter.volts(1100), 0.5 + 0.001 * 1000 + 1e-9 * 1e6, 1e-12);
}

struct SizeCase {
    int flags;
    std::uint32_t maxData;
    std::optional<std::size_t> bytes;
};

class SampleSize : public ::testing::TestWithParam<SizeCase> {};

// SDF_LSAMPL alone decides the width, even where maxData would fit in 16 bits. Without the flag a
// sample has 2 bytes, so a maxData above 0xFFFF has no valid size, and neither has a maxData of 0.
TEST_P(SampleSize, FollowsTheSubdevicesFlag)
{
    EXPECT_EQ(sampleBytes(GetParam().flags, GetParam().maxData), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, SampleSize,
                         ::testing::Values(SizeCase{0, 0xFFFF, 2}, SizeCase{0, 0xFFF, 2},
                                           SizeCase{SDF_LSAMPL, 0xFFFFFF, 4},
                                           SizeCase{SDF_LSAMPL, 0xFFFF, 4},
                                           SizeCase{0, 0x1FFFF, std::nullopt},
                                           SizeCase{0, 0, std::nullopt}));

// The low byte comes first: 0x34 0x12 is 0x1234 at width 2, and at width 4 the following two bytes
// become the upper half.
TEST(Conversion, RawSamplesAreReadAtTheirWidth)
{
    const unsigned char bytes[] = {0x34, 0x12, 0x78, 0x56};
    EXPECT_EQ(rawSampleAt(bytes, 2), 0x1234u);
    EXPECT_EQ(rawSampleAt(bytes, 4), 0x56781234u);
}

struct OutputCase {
    double volts;
    Range range;
    std::uint32_t raw;
};

class ToRaw : public ::testing::TestWithParam<OutputCase> {};

// The middle of a range gives 32768 and its top 65535. Volts outside the range are held at the
// nearest end: 5 V on 0 to 2.5 V gives 65535 and -1 V gives 0. NaN needs its own answer, 0,
// because converting it to an integer is undefined in C++.
TEST_P(ToRaw, RoundsAndHoldsWithinTheConverter)
{
    EXPECT_EQ(rawForVolts(GetParam().volts, GetParam().range, 0xFFFF), GetParam().raw);
}

INSTANTIATE_TEST_SUITE_P(Cases, ToRaw,
                         ::testing::Values(OutputCase{0, {-5, 5, UNIT_volt}, 32768},
                                           OutputCase{5, {-5, 5, UNIT_volt}, 65535},
                                           OutputCase{2.5, {0, 5, UNIT_volt}, 32768},
                                           OutputCase{5, {0, 2.5, UNIT_volt}, 65535},
                                           OutputCase{-1, {0, 5, UNIT_volt}, 0},
                                           OutputCase{NAN, {0, 5, UNIT_volt}, 0}));

struct RangeCase {
    const char *name;
    std::vector<Range> ranges;
    std::optional<unsigned> input;
    std::optional<unsigned> output;
};

class RangeChoice : public ::testing::TestWithParam<RangeCase> {};

// Both functions return an index into the list, or nothing if no range is usable. The input must
// cover -10 to 10 V, the output only 0 to 5 V, and the narrowest covering range wins for its finer
// steps.
TEST_P(RangeChoice, PicksTheRangeThatCoversTheSpan)
{
    EXPECT_EQ(inputRangeFor10V(GetParam().ranges), GetParam().input);
    EXPECT_EQ(outputRangeFor5V(GetParam().ranges), GetParam().output);
}

constexpr unsigned kV = UNIT_volt;
// In "narrowest_covering" the output takes 0 to 10 V at index 2, which shows that negative volts
// are not required of it. If no range reaches 5 V the output falls back to the one that comes
// closest, here 2.5 V over 1 V; the input has no such fallback. The last case has numbers that
// would fit, but its unit rules them out.
INSTANTIATE_TEST_SUITE_P(
    Cases, RangeChoice,
    ::testing::Values(
        RangeCase{"simulated_board", {{-10, 10, kV}, {-5, 5, kV}}, 0, 1},
        RangeCase{"ten_volts_not_first", {{-1, 1, kV}, {-20, 20, kV}, {-10, 10, kV}}, 2, 2},
        RangeCase{"narrowest_covering", {{-20, 20, kV}, {-10.24, 10.24, kV}, {0, 10, kV}}, 1, 2},
        RangeCase{"none_covers_ten_volts", {{-5, 5, kV}, {0, 5, kV}}, std::nullopt, 1},
        RangeCase{
            "output_nearest_when_none_covers", {{0, 1, kV}, {-2.5, 2.5, kV}}, std::nullopt, 1},
        RangeCase{"currents_are_not_volts",
                  {{4e-3, 20e-3, UNIT_mA}, {-10, 10, UNIT_mA}},
                  std::nullopt,
                  std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace vortaq_comedi::testing
