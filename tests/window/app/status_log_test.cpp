/*
 * Checks how result codes become log lines, which values the form's state starts with, and how the
 * time between two stamps is worked out. CheckResult() returns whether a call counts as successful
 * and writes to the list only when it does not. StampDelay() moves the last stamp to the previous
 * one, takes a new stamp and returns the difference in milliseconds, so each call changes what the
 * next one measures.
 */
#include "qt_printers.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>

namespace {

class StatusLogTest : public WindowFixture {};

TEST_F(StatusLogTest, SuccessAndTimeOutPassSilently)
{
    for (device::Result code : {0u, 1460u}) {
        EXPECT_TRUE(form.CheckResult(code)) << code;
        EXPECT_TRUE(log().isEmpty()) << code;
    }
}

TEST_F(StatusLogTest, AnyOtherCodeLogsOneUnsignedErrorLine)
{
    // 1459 and 1461 enclose the accepted 1460, and 0x7FFFFFFF and 0x80000000 enclose the sign bit,
    // so a range test or a signed comparison would show up here.
    const device::Result codes[] = {1,    21,         87,         111,        1459,
                                    1461, 0x7FFFFFFF, 0x80000000, 4294967295u};
    for (device::Result code : codes)
        EXPECT_FALSE(form.CheckResult(code)) << code;
    const QStringList lines = log();
    ASSERT_EQ(lines.size(), std::ssize(codes));
    for (std::size_t i = 0; i < std::size(codes); ++i) {
        const QString prefix = QStringLiteral("Operation ended due to error %1 @ ").arg(codes[i]);
        EXPECT_TRUE(lines[i].startsWith(prefix)) << lines[i].toStdString();
        // The text after the "@" is the current time, which the test cannot know, so only its
        // presence is checked.
        EXPECT_GT(lines[i].size(), prefix.size()) << "now text follows";
    }
    EXPECT_TRUE(lines.last().startsWith("Operation ended due to error 4294967295 @ "));
}

TEST_F(StatusLogTest, LogLineAppendsWithoutMovingTheView)
{
    for (int i = 0; i < 60; ++i)
        form.LogLine(QStringLiteral("line %1").arg(i));
    EXPECT_EQ(form.lbStatus->count(), 60);
    EXPECT_EQ(form.lbStatus->item(59)->text(), "line 59");
    // The first row is still at the top of the view after 60 lines, so adding a line must not
    // scroll to the end.
    EXPECT_EQ(form.lbStatus->indexAt(QPoint(5, 5)).row(), 0);
    EXPECT_EQ(form.lbStatus->visualItemRect(form.lbStatus->item(1)).height(), 13);
}

TEST_F(StatusLogTest, StateStartsWithItsInitialValues)
{
    const FormState &s = form.S;
    EXPECT_EQ(s.ScansPerRead, 2);
    EXPECT_EQ(s.ConfigByte19, 0);
    EXPECT_EQ(s.ChannelCount, 16);
    EXPECT_EQ(s.RingOption, 0);
    EXPECT_EQ(s.ConfigBlock, (std::array<std::uint8_t, 21>{}));
    EXPECT_EQ(s.PollCount, 0);
    EXPECT_EQ(s.TimeoutCount, 0);
    EXPECT_EQ(s.PerfFrequency, counter.hz);
    EXPECT_DOUBLE_EQ(s.MsPerTick, 1000.0 / counter.hz);
    // The counter is read once at creation, which gives the first StampDelay() a starting point.
    EXPECT_EQ(s.LastStamp, counter.ticks);
    EXPECT_EQ(s.PrevStamp, 0);
    EXPECT_TRUE(s.ResultLines.isEmpty());
    EXPECT_EQ(s.DIOBits, 0u);
    EXPECT_FALSE(s.DIOFirstRead);
    EXPECT_TRUE(device.calls.empty()) << "nothing is sent to the device at creation";
}

TEST_F(StatusLogTest, FirstStampDelayIsTheTimeSinceCreation)
{
    const std::int64_t created = counter.ticks;
    counter.ticks += 1'234'560; // 123.456 ms at 10 MHz
    EXPECT_NEAR(form.StampDelay(), 123.456, 1e-9);
    EXPECT_EQ(form.S.PrevStamp, created);
    EXPECT_EQ(form.S.LastStamp, created + 1'234'560);
    // 50,000 ticks at 10,000 per millisecond are 5 ms, counted from the previous call and not from
    // creation.
    counter.ticks += 50'000;
    EXPECT_NEAR(form.StampDelay(), 5.0, 1e-9);
}

TEST_F(StatusLogTest, StampDelaySurvivesACounterThatJumpsAnywhere)
{
    counter.ticks = std::numeric_limits<std::int64_t>::min();
    const double ms = form.StampDelay(); // a difference beyond 64 bits wraps, it does not trap
    EXPECT_TRUE(std::isfinite(ms));
}

TEST(StampDelayReal, SteadyCounterMeasuresRealMilliseconds)
{
    // Built without the fixture and its hand-moved counter. Two quick readings may fall on the
    // same tick, so a delay of zero is allowed.
    FakeDevice device;
    TForm1 form{device};
    EXPECT_GT(form.S.PerfFrequency, 0);
    EXPECT_GE(form.StampDelay(), 0.0);
}

} // namespace
