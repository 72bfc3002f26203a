// An imperfect board's analog errors as its samples show them: gain, offset and bows of inputs
// and DACs, a broken loopback, wide and missing codes.
#include "board_helpers.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace vortaq::testing {
namespace {

struct LoopbackCase {
    const char *faults;
    unsigned channel;
    uint16_t counts; // on both DACs
    long code;
};

void PrintTo(const LoopbackCase &c, std::ostream *out)
{
    *out << '"' << c.faults << "\" channel " << c.channel << " counts " << c.counts;
}

class LoopbackTest : public BoardTest, public ::testing::WithParamInterface<LoopbackCase> {};

// Input n reads DAC n through its loop. Both DACs get the same counts, so a fault that leaked to
// the neighbouring channel would show. A broken loop cuts off the DAC and its errors and leaves 0
// V, but the input's own errors still apply: with in0.offset=2 the code is 32770.
TEST_P(LoopbackTest, ReadsTheExactCode)
{
    const LoopbackCase c = GetParam();
    set(c.faults);
    writeDacs(c.counts);
    const std::vector<long> read = codes(0, 1, 4);
    // Samples come scan by scan with two channels each, hence the index. All four scans must
    // agree, as none of the cases has noise.
    for (uint32_t scan = 0; scan < 4; ++scan)
        EXPECT_EQ(read[2 * scan + c.channel], c.code) << "scan " << scan;
}

// Ideal codes: 0 counts 32768 (0 V), 65535 counts 49152 (5 V), 32768 counts 40960.125,
// 16384 counts 36864.06, 30000 counts 40268.11; one mV is 3.2768 LSB.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoopbackTest,
    ::testing::Values(LoopbackCase{"", 0, 0, 32768}, LoopbackCase{"", 1, 65535, 49152},
                      LoopbackCase{"in0.offset=3", 0, 0, 32771},
                      LoopbackCase{"in0.offset=-2.4", 0, 0, 32766},
                      LoopbackCase{"in0.gain=0.0005", 0, 65535, 49160},             // 49160.19
                      LoopbackCase{"in0.gain=-0.001", 0, 65535, 49136},             // 49135.62
                      LoopbackCase{"in0.gain=0.5;in0.offset=100", 0, 65535, 57444}, // gain first
                      LoopbackCase{"in0.bow2=5", 0, 0, 32773},          // all of it at mid-scale
                      LoopbackCase{"in0.bow2=8", 0, 65535, 49158},      // x = 0.75: 3/4 of it
                      LoopbackCase{"in0.bow3=10", 0, 0, 32768},         // none at mid-scale
                      LoopbackCase{"in0.bow3=10", 0, 65535, 49142},     // -9.74 at x = 0.75
                      LoopbackCase{"out0.offset=1", 0, 0, 32771},       // 32771.28
                      LoopbackCase{"out0.gain=0.001", 0, 65535, 49168}, // 49168.38
                      LoopbackCase{"out0.bow2=2", 0, 32768, 40967},     // 40966.68
                      LoopbackCase{"out0.bow3=-4", 0, 16384, 36851},    // 36851.29
                      LoopbackCase{"out1.offset=-0.5;in1.offset=3", 1, 30000, 40269}, // 40269.48
                      LoopbackCase{"out0.offset=5", 1, 0, 32768},
                      LoopbackCase{"in1.offset=3", 0, 65535, 49152},
                      LoopbackCase{"loop0=broken", 0, 65535, 32768},
                      LoopbackCase{"loop0=broken;out0.offset=5;in0.offset=2", 0, 65535, 32770},
                      LoopbackCase{"loop1=broken", 0, 65535, 49152},
                      LoopbackCase{"loop1=broken", 1, 65535, 32768}));

TEST_F(BoardTest, SecondOrderBowPeaksAtMidScaleOverTheSawtooth)
{
    set("in2.bow2=7");
    // On a perfect board scan n of channel 2 reads code n, so 65536 scans visit each code once and
    // the code minus the scan number is the error itself.
    const std::vector<long> read = codes(2, 2, 65536);
    std::vector<long> deviation(read.size());
    for (std::size_t scan = 0; scan < read.size(); ++scan)
        deviation[scan] = read[scan] - static_cast<long>(scan);
    EXPECT_EQ(deviation[0], 0);
    EXPECT_EQ(deviation[65535], 0);
    EXPECT_EQ(deviation[32768], 7);
    EXPECT_EQ(deviation[16384], 5); // 7 x 0.75 = 5.25
    // The bow is 4x(1 - x) times its size, with x the position in the range, so it is zero at both
    // ends and never changes sign.
    EXPECT_EQ(*std::max_element(deviation.begin(), deviation.end()), 7);
    EXPECT_EQ(*std::min_element(deviation.begin(), deviation.end()), 0);
}

// The curve follows x(1 - x)(1 - 2x), scaled so that its peaks equal the size given. It crosses
// zero at both ends and at mid-scale.
TEST_F(BoardTest, ThirdOrderBowPeaksAtItsSizeEitherSideOfMidScale)
{
    set("in2.bow3=10");
    const std::vector<long> read = codes(2, 2, 65536);
    long highest = 0, lowest = 0;
    int wrongSide = 0;
    double highSum = 0;
    int highCount = 0;
    for (std::size_t scan = 0; scan < read.size(); ++scan) {
        const long deviation = read[scan] - static_cast<long>(scan);
        // Picks the forbidden sign for each half. A deviation that rounds to zero is accepted on
        // both sides.
        if (scan < 32768 ? deviation < 0 : deviation > 0)
            ++wrongSide;
        highest = std::max(highest, deviation);
        lowest = std::min(lowest, deviation);
        if (deviation == 10) {
            highSum += static_cast<double>(scan);
            ++highCount;
        }
    }
    EXPECT_EQ(wrongSide, 0) << "not positive below mid-scale and negative above";
    EXPECT_EQ(highest, 10);
    EXPECT_EQ(lowest, -10);
    EXPECT_EQ(read[32768], 32768);
    EXPECT_EQ(read[65535], 65535);
    ASSERT_GT(highCount, 0);
    // Rounding turns the peak into a wide stretch of scans that all deviate by 10, so their mean
    // stands for its position: x = 0.5 - 1/sqrt(12) = 0.2113, near scan 13849. The curve is not
    // quite symmetric about its peak, which the tolerance allows for.
    EXPECT_NEAR(highSum / highCount, 65536 * (0.5 - 1 / std::sqrt(12.0)), 300);
}

// With gain 1/16 and an offset of 1/32 LSB the sawtooth becomes a fine ramp: 16 scans to a code
// from 30721 to 34815, none on a step's edge.
constexpr const char *kFineRamp = "in2.gain=-0.9375;in2.offset=0.03125";

// A code that was never read gets no entry at all, not a count of zero.
std::map<long, int> histogram(const std::vector<long> &codes)
{
    std::map<long, int> counts;
    for (const long code : codes)
        ++counts[code];
    return counts;
}

// A count of 0 stands for a code that must never appear.
struct HistogramCase {
    const char *faults;
    std::map<long, int> counts; // codes whose count is not 16
};

void PrintTo(const HistogramCase &c, std::ostream *out)
{
    *out << '"' << c.faults << '"';
}

class FineRampTest : public BoardTest, public ::testing::WithParamInterface<HistogramCase> {};

TEST_P(FineRampTest, CodesComeAsOftenAsTheirStepsAreWide)
{
    const std::string faults = std::string(kFineRamp) + ";" + GetParam().faults;
    set(faults.c_str());
    const std::map<long, int> counts = histogram(codes(2, 2, 65536));
    std::map<long, int> expected;
    for (long code = 30720; code <= 34816; ++code)
        expected[code] = 16;
    // Scan n lands at 30720 + n/16 + 1/32, so only scans 0 to 7 round to 30720 and only the last
    // eight reach 34816.
    expected[30720] = expected[34816] = 8; // the ramp's ends
    // Applied after the ramp's ends, so that a case can override those too.
    for (const auto &[code, count] : GetParam().counts)
        expected[code] = count;
    // Codes expected never to appear must be removed to match a histogram that has no entries for
    // them.
    std::erase_if(expected, [](const auto &entry) { return entry.second == 0; });
    EXPECT_EQ(counts, expected);
}

// Multiples of 64 in the ramp: 30720, 30784, ..., 34752, 34816.
std::map<long, int> wideCodes(int wide, int narrow)
{
    // A wide code takes its extra width from the code above it, so each pair still adds up to 32
    // scans: dnl=0.25 gives 16 x 1.25 = 20 and 12.
    std::map<long, int> counts;
    for (long code = 30784; code < 34816; code += 64) {
        counts[code] = wide;
        counts[code + 1] = narrow;
    }
    // The ramp covers only the upper half of this step, and the whole widening falls there: 8 + 20
    // - 16 = 12. Code 34816 keeps its 8, because the ramp stops before the edge that moves.
    counts[30720] = 8 + wide - 16;
    counts[30721] = narrow;
    return counts;
}

// Changes replace counts instead of adding to them, so the caller gives the final number.
std::map<long, int> merged(std::map<long, int> base, const std::map<long, int> &changes)
{
    for (const auto &[code, count] : changes)
        base[code] = count;
    return base;
}

// The scans of a missing code go to the next code above that is present. With 31000 and 31001 both
// missing, 31002 collects 3 x 16 = 48.
INSTANTIATE_TEST_SUITE_P(
    Faults, FineRampTest,
    ::testing::Values(
        HistogramCase{"", {}}, HistogramCase{"in2.dnl=0.25", wideCodes(20, 12)},
        HistogramCase{"in2.dnl=0.5", wideCodes(24, 8)},
        HistogramCase{"in2.missing=31000", {{31000, 0}, {31001, 32}}},
        HistogramCase{"in2.missing=31001,31000,33333",
                      {{31000, 0}, {31001, 0}, {31002, 48}, {33333, 0}, {33334, 32}}},
        // A wide code that is missing hands its whole step to the narrow one above it.
        HistogramCase{"in2.dnl=0.25;in2.missing=32768",
                      merged(wideCodes(20, 12), {{32768, 0}, {32769, 32}})},
        // Codes outside the ramp change nothing.
        HistogramCase{"in2.missing=100,65534", {}}));

} // namespace
} // namespace vortaq::testing
