/*
 * Checks which samples survive conversion to 32-bit float unchanged, first over a table of edge
 * cases and then over all 65536 codes of a 16-bit converter. A last test converts a small block
 * and looks at the returned count, the floats and the list of misfits, whose limit is set below
 * their number.
 */
#include "sample_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct FitRow {
    const char *name;
    double sample;
    bool fits;
};

class Float32Fit : public ::testing::TestWithParam<FitRow> {};

TEST_P(Float32Fit, TellsWhetherFloat32HoldsTheSampleExactly)
{
    EXPECT_EQ(recorder::fitsFloat32(GetParam().sample), GetParam().fits);
}

// Equals 5/16384, so a code times the step is an integer of at most 163840 over a power of two,
// which a float's 24-bit significand holds.
constexpr double kStep = 20.0 / 65536.0; // one converter step at +-10 V

// Infinity and NaN count as fitting; 1e300 is finite but beyond float's range, and 1e-300 would
// turn into zero.
INSTANTIATE_TEST_SUITE_P(
    Samples, Float32Fit,
    ::testing::Values(FitRow{"zero", 0.0, true}, FitRow{"lowest_code", -10.0, true},
                      FitRow{"highest_code", 32767 * kStep, true}, FitRow{"one_step", kStep, true},
                      FitRow{"odd_code", -12345 * kStep, true}, FitRow{"tenth", 0.1, false},
                      FitRow{"half_step", kStep / 3, false}, FitRow{"beyond_float", 1e300, false},
                      FitRow{"infinity", std::numeric_limits<double>::infinity(), true},
                      FitRow{"nan", std::numeric_limits<double>::quiet_NaN(), true},
                      FitRow{"tiny", 1e-300, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Float32Fit, EveryCodeOfA16BitConverterFits)
{
    int misfits = 0;
    for (int code = -32768; code <= 32767; ++code)
        misfits += recorder::fitsFloat32(code * kStep) ? 0 : 1;
    EXPECT_EQ(misfits, 0);
}

// With 2 channels from row 40, index 1 is row 40, channel 1, and index 2 is row 41, channel 0. The
// 0.3 at index 4 exceeds the limit of 2, so it is counted but not listed.
TEST(Float32Fit, AppendKeepsMisfitsUpToTheLimitAndCountsThemAll)
{
    const std::vector<double> samples{0.5, 0.1, 0.2, 0.25, 0.3, 0.75};
    std::vector<float> out;
    std::vector<recorder::layout::InexactRow> inexact;
    const auto misfits = recorder::appendAsFloat32(samples, 2, 40, out, inexact, 2);
    EXPECT_EQ(misfits, 3u);
    ASSERT_EQ(out.size(), samples.size());
    EXPECT_EQ(out[1], 0.1f);
    ASSERT_EQ(inexact.size(), 2u);
    EXPECT_EQ(inexact[0].row, 40u);
    EXPECT_EQ(inexact[0].channel, 1u);
    EXPECT_EQ(inexact[1].row, 41u);
    EXPECT_EQ(inexact[1].channel, 0u);
    EXPECT_EQ(inexact[1].value, 0.2);
}

} // namespace
