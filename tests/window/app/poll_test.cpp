/*
 * Drives the form's poll handler by hand against a scripted device and a fake clock, then checks
 * the result lines, the scan label and the counters. A test starts a run, queues the library's
 * answers in reads and calls poll(), which moves the clock and runs one tick; the device callback
 * takes one answer per read. The outcome is read back from form.S and the labels. The poll timer
 * is really running after a start, but it fires only while the event loop runs, so tests that
 * expect an exact poll count must not spin the loop during a run.
 */
#include "paint_box.h"
#include "qt_printers.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <deque>
#include <limits>

namespace {

using device::kTimeout;

// One scripted answer of the library to a read.
struct Read {
    // Not explicit, so that a bare {code} can be pushed onto the queue. Such a short answer writes
    // no volts and leaves the asked scan count in place.
    Read(std::uint32_t c, std::optional<std::uint32_t> r = std::nullopt, std::vector<double> v = {})
        : code(c), reported(r), volts(std::move(v))
    {
    }
    // 0 is success and kTimeout a time-out; the tests treat other codes as failures.
    std::uint32_t code;
    std::optional<std::uint32_t> reported; // scans written back; the asked count when absent
    std::vector<double> volts;             // written from the array's start
};

class PollTest : public WindowFixture {
protected:
    // Answers are used front first. An empty queue answers with a time-out, so a poll without a
    // script still gets a defined result.
    std::deque<Read> reads;
    std::vector<std::size_t> writable; // doubles the library was free to write, per read

    PollTest()
    {
        device.onRead = [this](std::uint32_t *scans, double *volts) {
            // Taken before the answer overwrites *scans, which at this point still holds the count
            // asked for. With the starting settings that is 2 x 16 = 32 doubles.
            writable.push_back(std::size_t(*scans) * std::size_t(form.S.ChannelCount));
            // The answer is copied out, because pop_front would destroy the one in the queue while
            // it is still needed.
            Read r = reads.empty() ? Read{kTimeout} : reads.front();
            if (!reads.empty())
                reads.pop_front();
            // Nothing limits this copy, so a test must not script more volts than scans asked for
            // times channels.
            std::copy(r.volts.begin(), r.volts.end(), volts);
            if (r.reported)
                *scans = *r.reported;
            return r.code;
        };
    }

    // Without a preset the run uses the form's starting settings, 2 scans of 16 channels. The
    // preset comes before the start because the run is set up from it.
    void start(void (TForm1::*preset)() = nullptr)
    {
        if (preset)
            (form.*preset)();
        form.butStartClick();
        // Drops the calls made by the start itself, so that a test sees only those of its polls.
        device.calls.clear();
    }

    // One tick of the poll timer `ms` after the previous stamp.
    void poll(double ms = 16.0)
    {
        // 15.96 ms becomes 159600 ticks. Rounding matters because the product may land just below
        // the whole number, and cutting it off would lose a tick.
        counter.ticks += std::llround(ms * 10'000); // the fake counter runs at 10 MHz
        form.ADCTimeTimer();
    }

    QStringList lines() const { return form.S.ResultLines; }
};

// Volts for `scans` scans of `channels` channels, every sample `fill`.
std::vector<double> scansOf(int scans, int channels, double fill)
{
    // The samples lie scan after scan: channel c of scan s is at s * channels + c.
    return std::vector<double>(std::size_t(scans) * std::size_t(channels), fill);
}

TEST_F(PollTest, ReadsTheRunsScansWithItsBlockAndTheBound)
{
    // The row without a preset has to stay first: the same form serves all rows, and a preset
    // replaces the starting settings for those that follow.
    const struct {
        void (TForm1::*preset)();
        std::uint64_t scans;
        int channels;
    } cases[] = {{nullptr, 2, 16},
                 {&TForm1::Setup31kButtonClick, 6144, 3},
                 {&TForm1::Setup25kButtonClick, 5000, 9},
                 {&TForm1::SetupTestButtonClick, 5000, 9}};
    for (const auto &c : cases) {
        start(c.preset);
        // the library may write every sample of the scans asked for
        reads.push_back({0, std::nullopt, scansOf(int(c.scans), c.channels, 0.5)});
        writable.clear();
        poll();
        const auto readCalls = device.callsOf("ADC_ReadData");
        ASSERT_EQ(readCalls.size(), 1u);
        EXPECT_EQ(readCalls[0].args, (std::vector<std::uint64_t>{0xFFFFFFFDu, c.scans}));
        // The block handed to the library must equal the one kept in the form's state byte for
        // byte.
        EXPECT_EQ(readCalls[0].config,
                  std::vector<std::uint8_t>(form.S.ConfigBlock.begin(), form.S.ConfigBlock.end()));
        EXPECT_EQ(readCalls[0].number, 0.4);
        EXPECT_EQ(writable, std::vector<std::size_t>{c.scans * std::size_t(c.channels)});
        // One line per channel, a blank line and the line with the poll count; at 16 ms there is
        // no Caught Up line.
        EXPECT_EQ(lines().size(), c.channels + 2);
        form.butEndClick();
    }
}

TEST_F(PollTest, ShowsTheLastDeliveredScanInMillivolts)
{
    start();
    std::vector<double> volts = scansOf(2, 16, 9.0); // the first scan must not show
    // Halves round to the even neighbour: 62.5 mV shows as 62, 187.5 as 188 and -62.5 as -62. The
    // sixth value, about 9999.85 mV, rounds up to 10000. The ten channels not listed are zero.
    const double last[16] = {0.0625, 0.1875, -0.0625, 0.0, -10.0, 9.999847412109375};
    // Offset 16 is channel 0 of the second scan, the last one delivered.
    std::copy(std::begin(last), std::end(last), volts.begin() + 16);
    reads.push_back({0, 2, volts});
    poll(15.96);
    const QStringList expected{"Ch 0: 62 mV",
                               "Ch 1: 188 mV",
                               "Ch 2: -62 mV",
                               "Ch 3: 0 mV",
                               "Ch 4: -10000 mV",
                               "Ch 5: 10000 mV",
                               "Ch 6: 0 mV",
                               "Ch 7: 0 mV",
                               "Ch 8: 0 mV",
                               "Ch 9: 0 mV",
                               "Ch 10: 0 mV",
                               "Ch 11: 0 mV",
                               "Ch 12: 0 mV",
                               "Ch 13: 0 mV",
                               "Ch 14: 0 mV",
                               "Ch 15: 0 mV",
                               "",
                               "1 polls @ 16.0 ms delay"};
    EXPECT_EQ(lines(), expected);
    EXPECT_EQ(form.ScanLabel->text(), "2/2 scans");
}

TEST_F(PollTest, DelayTextAndCaughtUp)
{
    // The delay decides on Caught Up within a band: 180 and 199.68 ms are inside, 170 and 230
    // outside. The text has one decimal, so 199.68 reads 199.7.
    const struct {
        double ms;
        const char *polls;
        bool caughtUp;
    } cases[] = {
        {15.96, "1 polls @ 16.0 ms delay", false}, {1234.56, "2 polls @ 1234.6 ms delay", false},
        {180, "3 polls @ 180.0 ms delay", true},   {170, "4 polls @ 170.0 ms delay", false},
        {230, "5 polls @ 230.0 ms delay", false},  {199.68, "6 polls @ 199.7 ms delay", true},
    };
    start();
    for (const auto &c : cases) {
        reads.push_back({kTimeout});
        poll(c.ms);
        // The number is taken from the form's own counter, so this checks the wording only; the
        // counting itself is checked in the next test.
        QStringList expected{QStringLiteral("Timeout: %1").arg(form.S.TimeoutCount), c.polls};
        if (c.caughtUp)
            expected << "Caught Up";
        EXPECT_EQ(lines(), expected) << c.ms;
    }
}

TEST_F(PollTest, TimeOutsCountInARowAcrossFailuresUntilASuccess)
{
    // The failure with code 87 neither adds to the count nor clears it, so the time-out after it
    // is the third. A success sets it back to 0, and the next time-out is the first again.
    const struct {
        std::uint32_t code;
        std::int64_t count;
        const char *first; // the first line after the poll
    } steps[] = {
        {kTimeout, 1, "Timeout: 1"},
        {kTimeout, 2, "Timeout: 2"},
        {87, 2, "3 polls @ 16.0 ms delay"},
        {kTimeout, 3, "Timeout: 3"},
        {0, 0, "Ch 0: 0 mV"},
        {kTimeout, 1, "Timeout: 1"},
    };
    start();
    for (const auto &s : steps) {
        reads.push_back({s.code});
        poll();
        EXPECT_EQ(form.S.TimeoutCount, s.count) << s.first;
        EXPECT_EQ(lines().value(0), s.first);
    }
    // Failed polls count as well: all six steps are in the number.
    EXPECT_EQ(form.S.PollCount, 6);
    EXPECT_EQ(form.lbStatus->count(), 1) << "nothing but the start is logged";
}

TEST_F(PollTest, LineCountsByResult)
{
    // A success gives 16 channel lines, a blank and the poll line, 18 in all; a time-out gives 2
    // and another failure only the poll line. A delay of 190 or 200 ms adds Caught Up to each.
    const struct {
        std::uint32_t code;
        double ms;
        int lines;
    } cases[] = {
        {0, 16, 18}, {0, 200, 19}, {kTimeout, 16, 2}, {kTimeout, 200, 3},
        {87, 16, 1}, {87, 200, 2}, {111, 16, 1},      {21, 190, 2},
    };
    start();
    for (const auto &c : cases) {
        reads.push_back({c.code});
        poll(c.ms);
        EXPECT_EQ(lines().size(), c.lines) << c.code << " after " << c.ms << " ms";
    }
}

TEST_F(PollTest, OtherFailuresLeaveTheCountAndTheLabelAndLogNothing)
{
    start();
    // The success fills the label and the time-out sets the count to 1, so that the failures below
    // have something they could wrongly change.
    reads.push_back({0});
    reads.push_back({kTimeout});
    poll();
    poll();
    for (std::uint32_t code : {87u, 111u, 21u, 4294967295u}) {
        // what a failing library may have written must not show
        reads.push_back({code, 2, scansOf(2, 16, 1.0)});
        poll();
        EXPECT_EQ(lines(),
                  QStringList{QStringLiteral("%1 polls @ 16.0 ms delay").arg(form.S.PollCount)})
            << code;
        EXPECT_EQ(form.S.TimeoutCount, 1);
        EXPECT_EQ(form.ScanLabel->text(), "2/2 scans");
    }
    EXPECT_EQ(form.lbStatus->count(), 1);
}

TEST_F(PollTest, ATimeOutNeverShowsTheArray)
{
    start();
    // The answer carries a scan count and samples along with the time-out code; the code alone
    // must decide, so neither the lines nor the label may use them.
    reads.push_back({kTimeout, 2, scansOf(2, 16, 5.0)});
    poll(190);
    EXPECT_EQ(lines(), (QStringList{"Timeout: 1", "1 polls @ 190.0 ms delay", "Caught Up"}));
    EXPECT_EQ(form.ScanLabel->text(), "");
}

TEST_F(PollTest, ScanLabelWithThe25kPreset)
{
    start(&TForm1::Setup25kButtonClick);
    reads.push_back({0, std::nullopt, scansOf(5000, 9, 0.001)});
    poll(200);
    EXPECT_EQ(form.ScanLabel->text(), "5000/5000 scans");
    // 9 channel lines, the blank, the poll line and Caught Up make 12, so index 8 is the last
    // channel and index 11 the last line.
    ASSERT_EQ(lines().size(), 9 + 3);
    EXPECT_EQ(lines()[8], "Ch 8: 1 mV");
    EXPECT_EQ(lines()[11], "Caught Up");
}

TEST_F(PollTest, AFaultyLibraryNeverMakesThePollReadOutsideTheArray)
{
    std::vector<double> volts = scansOf(2, 16, 0.25);
    // The two scans differ so that the text tells which one was shown: 250 mV is the first, 500 mV
    // the second.
    std::fill(volts.begin() + 16, volts.end(), 0.5);
    volts[16 + 3] = std::nan("");
    volts[16 + 4] = std::numeric_limits<double>::infinity();
    // Infinity and -1e300 fit no integer type, and converting them would be undefined in C++; text
    // has to stand in for the number, as for the NaN.
    volts[16 + 5] = -1e300;
    // With 7 scans reported, the last would start at 6 * 16 = 96, past the 32 samples asked for,
    // so the poll has to fall back to the second scan. The label still shows the reported number.
    // The row with 0 must stay fourth, because its text contains the poll count.
    const struct {
        std::uint32_t reported;
        const char *label;
        QStringList channelLines; // the first six lines
    } cases[] = {
        {7,
         "7/2 scans", // more than asked: the newest scan in the array
         {"Ch 0: 500 mV", "Ch 1: 500 mV", "Ch 2: 500 mV", "Ch 3: not a number",
          "Ch 4: out of range", "Ch 5: out of range"}},
        {4294967295u,
         "4294967295/2 scans",
         {"Ch 0: 500 mV", "Ch 1: 500 mV", "Ch 2: 500 mV", "Ch 3: not a number",
          "Ch 4: out of range", "Ch 5: out of range"}},
        {1,
         "1/2 scans",
         {"Ch 0: 250 mV", "Ch 1: 250 mV", "Ch 2: 250 mV", "Ch 3: 250 mV", "Ch 4: 250 mV",
          "Ch 5: 250 mV"}},
        {0, "0/2 scans", {"No scans delivered", "", "4 polls @ 16.0 ms delay"}},
    };
    start();
    for (const auto &c : cases) {
        reads.push_back({0, c.reported, volts});
        poll();
        EXPECT_EQ(form.ScanLabel->text(), c.label);
        // For the last row mid() returns just the three lines there are, so that comparison covers
        // the whole text.
        EXPECT_EQ(lines().mid(0, 6), c.channelLines) << c.reported;
        EXPECT_EQ(form.S.TimeoutCount, 0);
    }
}

TEST_F(PollTest, EveryPollCountsAndTheLinesOutliveTheRun)
{
    start();
    for (std::uint32_t code : {0u, kTimeout, 87u})
        reads.push_back({code});
    poll();
    poll();
    poll();
    EXPECT_EQ(form.S.PollCount, 3);
    form.butEndClick();
    const QStringList last = lines();
    EXPECT_EQ(last, (QStringList{"3 polls @ 16.0 ms delay"}));
    form.butStartClick(); // a new run blanks the label but leaves the lines to its first poll
    EXPECT_EQ(lines(), last);
    EXPECT_EQ(form.ScanLabel->text(), "");
}

TEST_F(PollTest, ATickAfterTheEndDoesNothing)
{
    start();
    reads.push_back({0});
    poll();
    form.butEndClick();
    const QStringList before = lines();
    const std::size_t calls = device.calls.size();
    // poll() moves the clock by 16 ms even here, so an unchanged stamp shows that the handler left
    // before it took the time.
    const std::int64_t stamp = form.S.LastStamp;
    poll(); // a tick already queued when the end was clicked
    EXPECT_EQ(lines(), before);
    EXPECT_EQ(device.calls.size(), calls);
    EXPECT_EQ(form.S.PollCount, 1);
    EXPECT_EQ(form.S.LastStamp, stamp);
}

TEST_F(PollTest, ThePollDrawsThePanelBeforeItReturns)
{
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QStringList painted;
    // Keeps the lines as they were at the moment of painting. No event loop runs between poll()
    // and the check, so a repaint that was merely scheduled would leave this empty.
    QObject::connect(form.ResultPaint, &PaintBox::paint,
                     [&](QPainter &) { painted = form.S.ResultLines; });
    start();
    reads.push_back({kTimeout});
    poll();
    EXPECT_EQ(painted, (QStringList{"Timeout: 1", "1 polls @ 16.0 ms delay"}));
}

TEST_F(PollTest, TheTimerDrivesThePollWhileARunIsOn)
{
    start();
    // Waiting here runs the event loop, so the real timer makes the polls, each answered by a
    // time-out from the empty queue. How many fit in is not fixed, hence the lower bound.
    QTRY_VERIFY(form.S.PollCount >= 3);
    form.butEndClick();
    const std::int32_t polls = form.S.PollCount;
    // Long enough for many ticks of the 1 ms timer, had it been left running.
    QTest::qWait(20);
    EXPECT_EQ(form.S.PollCount, polls);
}

} // namespace
