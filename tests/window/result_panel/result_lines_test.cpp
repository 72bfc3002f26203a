/*
 * Checks the exact text of the panel's lines (channel values, the last scan, counters, the poll
 * delay) and the test for a delay that counts as caught up. The functions are called directly with
 * tables of inputs, so each rounding rule and range limit is held by a case of its own. No form or
 * device takes part.
 */
#include "qt_printers.h"
#include "read_pace.h"
#include "result_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace acquisition;

TEST(ChannelLine, MillivoltsWithHalvesToEven)
{
    // 0.0625 V is exactly 62.5 mV and goes down to 62, while 0.1875 V is 187.5 mV and goes up to
    // 188. A value that rounds to zero from below loses its minus sign, as -0.0004 V does. The
    // last case, 9.2e18 mV, still fits a signed 64-bit integer, whose limit is about 9.223e18.
    const struct {
        int channel;
        double volts;
        const char *line;
    } cases[] = {
        {0, 0.0625, "Ch 0: 62 mV"},    {1, 0.1875, "Ch 1: 188 mV"},
        {2, -0.0625, "Ch 2: -62 mV"},  {3, 0.0, "Ch 3: 0 mV"},
        {4, -0.0004, "Ch 4: 0 mV"},    {5, 0.0005, "Ch 5: 0 mV"},
        {6, 0.0015, "Ch 6: 2 mV"},     {15, 9.999847412109375, "Ch 15: 10000 mV"},
        {7, -10.0, "Ch 7: -10000 mV"}, {8, 9.2e15, "Ch 8: 9200000000000000000 mV"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(channelLine(c.channel, c.volts), c.line) << c.volts;
}

TEST(ChannelLine, SamplesWithoutAMillivoltValueGetAText)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The sign of a NaN or an infinity does not show, and finite values that are too large share
    // the text of infinity.
    const struct {
        double volts;
        const char *line;
    } cases[] = {
        {std::nan(""), "Ch 3: not a number"},
        {-std::nan(""), "Ch 3: not a number"},
        {inf, "Ch 3: out of range"},
        {-inf, "Ch 3: out of range"},
        {9.3e15, "Ch 3: out of range"}, // 9.3e18 mV is beyond 64 bits
        {-1e300, "Ch 3: out of range"},
        {std::numeric_limits<double>::max(), "Ch 3: out of range"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(channelLine(3, c.volts), c.line) << c.volts;
}

TEST(ScanLines, ShowTheLastDeliveredScanThenAnEmptyLine)
{
    // three scans of two channels: scan s, channel c holds s + c / 10 volts
    const std::vector<double> samples{0.0, 0.1, 1.0, 1.1, 2.0, 2.1};
    // With two channels, a count of 2 selects the samples at index 2 and 3. The count has to be
    // cut to the three scans held before it becomes an index: 0xFFFFFFFF times two would wrap in
    // 32 bits.
    const struct {
        std::uint32_t reported;
        QStringList lines;
    } cases[] = {
        {3, {"Ch 0: 2000 mV", "Ch 1: 2100 mV", ""}},
        {2, {"Ch 0: 1000 mV", "Ch 1: 1100 mV", ""}},
        {1, {"Ch 0: 0 mV", "Ch 1: 100 mV", ""}},
        // more than asked: the newest scan inside the array
        {4, {"Ch 0: 2000 mV", "Ch 1: 2100 mV", ""}},
        {0xFFFFFFFFu, {"Ch 0: 2000 mV", "Ch 1: 2100 mV", ""}},
        {0, {"No scans delivered", ""}},
    };
    for (const auto &c : cases) {
        // The line already there must survive, since lines are appended and not replaced.
        QStringList lines{"kept"};
        appendScanLines(lines, samples, c.reported, 2);
        EXPECT_EQ(lines, QStringList{"kept"} + c.lines) << c.reported;
    }
}

TEST(ScanLines, OneLinePerChannel)
{
    std::vector<double> samples(2 * 16);
    // Only the second scan is filled; reading the first by mistake would show 0 mV for every
    // channel.
    for (int c = 0; c < 16; ++c)
        samples[16 + c] = -c / 1000.0;
    QStringList lines;
    appendScanLines(lines, samples, 2, 16);
    ASSERT_EQ(lines.size(), 17);
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(lines[c], QStringLiteral("Ch %1: %2 mV").arg(c).arg(-c));
    EXPECT_EQ(lines[16], "");
}

TEST(ScanLabel, DeliveredOverAskedInUnsignedDecimal)
{
    EXPECT_EQ(scanLabelText(5000, 5000), "5000/5000 scans");
    EXPECT_EQ(scanLabelText(2, 2), "2/2 scans");
    EXPECT_EQ(scanLabelText(0, 6144), "0/6144 scans");
    // A delivered count above the one asked for is shown as it is, and the largest 32-bit value
    // must not turn negative.
    EXPECT_EQ(scanLabelText(4294967295u, 2), "4294967295/2 scans");
}

TEST(TimeoutLine, RunningCount)
{
    EXPECT_EQ(timeoutLine(1), "Timeout: 1");
    EXPECT_EQ(timeoutLine(9223372036854775807), "Timeout: 9223372036854775807");
}

TEST(PollsLine, DelayAsFixedTextWithOneDecimal)
{
    const struct {
        std::int32_t polls;
        double ms;
        // The count is printed as given: no singular for 1, and the lowest 32-bit value keeps its
        // sign.
        const char *line;
    } cases[] = {
        {1, 15.96, "1 polls @ 16.0 ms delay"},
        {12, 1234.56, "12 polls @ 1234.6 ms delay"},
        {3, 0.04, "3 polls @ 0.0 ms delay"},
        {900, 1.0749, "900 polls @ 1.1 ms delay"},
        {-2147483647 - 1, 199.68, "-2147483648 polls @ 199.7 ms delay"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pollsLine(c.polls, c.ms), c.line) << c.ms;
}

TEST(CaughtUp, DelaysThatRoundTo200InStepsOf50)
{
    const struct {
        // The delay divided by 50 has to round to 4: 175 gives 3.5 and goes up to 4, 174.99 gives
        // 3, 225.01 gives 5.
        double ms;
        bool caughtUp;
    } cases[] = {
        {180, true},     {170, false},    {230, false},          {200, true},    {175, true},
        {225, true}, // halves go to the even 4
        {174.99, false}, {225.01, false}, {std::nan(""), false}, {1e300, false}, {0, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isCaughtUp(c.ms), c.caughtUp) << c.ms;
}

} // namespace
