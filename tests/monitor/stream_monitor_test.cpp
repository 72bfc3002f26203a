// The monitor window against a run of a scripted library: every read reaches it, faulty reads
// are counted and shown, and it neither calls the library nor holds the reads up.
#include "acquisition_run.h"
#include "channel_table.h"
#include "counting_library.h"
#include "fake_counter.h"
#include "fake_device.h"
#include "figures_panel.h"
#include "gap_list.h"
#include "qt_printers.h"
#include "stream_monitor.h"
#include "strip_chart.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cstring>
#include <limits>

namespace {

using acquisition::RunSettings;

// The clock helpers rest on these numbers: 1000 scans a second read 100 at a time make one read
// worth a tenth of a second, and three channels make 300 samples a read.
constexpr RunSettings kThreeChannels{1000.0, 100, 3, 0, 0};

// Declaration order matters: `counting` holds on to `device`, and `run` to `counting` and
// `counter`, so each is built after what it uses and destroyed before it. A monitor made inside a
// test body goes before all of them.
class StreamMonitorTest : public ::testing::Test {
protected:
    FakeCounter counter;
    FakeDevice device;
    device::CountingLibrary counting{device};
    acquisition::AcquisitionRun run{counting, counter};
    std::uint32_t reported = 100; // what the library writes back
    double value = 0.25;          // every sample of the next read
    std::uint64_t nextScan = 0;   // channel 0 carries this ramp, a millivolt a scan

    void SetUp() override
    {
        // Once set, this callback's answer replaces the scripted one in FakeDevice::ADC_ReadData,
        // so it has to look up `results` itself for a test to make reads fail.
        device.onRead = [this](std::uint32_t *scans, double *volts) {
            const std::uint32_t asked = *scans;
            // The loop fills what was asked for, not what is reported, so a report of 5000 scans
            // writes no further than the caller's request. The ramp moves on in failing reads too.
            for (std::uint32_t s = 0; s < asked; ++s) {
                // Samples lie scan by scan, channel c of scan s at s * 3 + c. Channel 0 thus tells
                // which scan a sample came from: scan 499 reads 0.499 V.
                volts[s * 3] = double(nextScan++) / 1000.0;
                volts[s * 3 + 1] = value;
                volts[s * 3 + 2] = -value;
            }
            *scans = reported;
            return device.results.count("ADC_ReadData") ? device.results["ADC_ReadData"]
                                                        : device::kSuccess;
        };
    }

    void readTimes(int n)
    {
        for (int i = 0; i < n; ++i) {
            // A tenth of the counter's frequency is the time 100 scans take at 1000 a second.
            // Moving the clock before the read keeps elapsed time and delivered scans in step, so
            // good reads look neither late nor early.
            counter.ticks += counter.hz / 10;
            run.read();
        }
    }

    // A name without a label gives a text that matches no expected value, so a renamed figure
    // fails its comparison instead of crashing the test.
    static QString figure(const monitor::StreamMonitor &m, const char *name)
    {
        const QLabel *label = m.figures()->value(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<no label>");
    }
};

TEST_F(StreamMonitorTest, EveryDeliveredScanReachesTheChartAndTheFigures)
{
    monitor::StreamMonitor m(run, &counting, QStringLiteral("libvortaq.so"));
    ASSERT_EQ(run.start(kThreeChannels), device::kSuccess);
    readTimes(5);
    // No event loop runs here, so the timers cannot fire and the test refreshes chart and figures
    // itself.
    m.refreshChart();
    m.refreshFigures();
    EXPECT_EQ(m.store().endScan(), 500u);
    EXPECT_EQ(figure(m, "Reads"), "5");
    EXPECT_EQ(figure(m, "Scans"), "500");
    const monitor::ChartView &view = m.chart()->view();
    ASSERT_EQ(view.channels.size(), 3u);
    // Five reads of 100 scans put all 500 in the view, and the ramp from 0 to 499 mV peaks at
    // 0.499 V.
    EXPECT_EQ(view.channels[0].total.count, 500u);
    EXPECT_DOUBLE_EQ(view.channels[0].total.max, 0.499);
    // Channel 1 is a constant 0.25 V, hence 250.0; channel 2 is a constant -0.25 V, hence no
    // spread.
    EXPECT_EQ(m.channelTable()->item(1, 2)->text(), "250.0") << "mean of channel 1 in mV";
    EXPECT_EQ(m.channelTable()->item(2, 4)->text(), "0.0") << "peak-to-peak of a constant";
}

TEST_F(StreamMonitorTest, MakesNoDeviceCallOfItsOwn)
{
    ASSERT_EQ(run.start(kThreeChannels), device::kSuccess);
    // Counted after the start, so that the start's own calls stay out of the comparison.
    const std::size_t calls = device.calls.size();
    {
        // The inner scope destroys the monitor before the calls are compared, which brings its
        // construction, closing and destruction under the check, and leaves the later read to a
        // run whose monitor is gone.
        monitor::StreamMonitor m(run, &counting, QStringLiteral("libvortaq.so"));
        m.show();
        m.refreshChart();
        m.refreshFigures();
        m.rampChoice()->setCurrentIndex(3);
        m.close();
    }
    EXPECT_EQ(device.calls.size(), calls);
    readTimes(1); // the run goes on without the closed monitor
    EXPECT_EQ(run.health().reads, 1u);
}

TEST_F(StreamMonitorTest, OpenedDuringARunPlacesTheReadsStillToCome)
{
    ASSERT_EQ(run.start(kThreeChannels), device::kSuccess);
    // These reads take scans 0 to 299 before the monitor exists. It sees only the next 200, yet
    // its store must end at 500 and its lowest ramp value be 0.3 V: positions come from the run,
    // not from what the monitor has received.
    readTimes(3);
    monitor::StreamMonitor m(run, &counting, QString());
    readTimes(2);
    EXPECT_EQ(m.store().endScan(), 500u);
    m.refreshChart();
    EXPECT_DOUBLE_EQ(m.chart()->view().channels[0].total.min, 0.3);
}

TEST_F(StreamMonitorTest, TheRampSettingAppliesFromTheNextStart)
{
    monitor::StreamMonitor m(run, &counting, QString());
    EXPECT_EQ(m.rampChoice()->currentText(), "none");
    ASSERT_EQ(run.start(kThreeChannels), device::kSuccess);
    // Entry 0 is "none", so channel n sits at index n + 1. The choice reaches the run at once,
    // while the figure shows the channel the current run was started with.
    m.rampChoice()->setCurrentIndex(3); // Ch 2
    EXPECT_EQ(run.rampChannel(), std::optional<int>(2));
    m.refreshFigures();
    EXPECT_EQ(figure(m, "Ramp channel"), "none") << "the run keeps what it started with";
    run.end();
    ASSERT_EQ(run.start(kThreeChannels), device::kSuccess);
    m.refreshFigures();
    EXPECT_EQ(figure(m, "Ramp channel"), "Ch 2");
    m.rampChoice()->setCurrentIndex(0);
    EXPECT_EQ(run.rampChannel(), std::nullopt);
}

TEST_F(StreamMonitorTest, ReadsOnlyMarkTheChartDueAndTheTimerRepaintsOnce)
{
    monitor::StreamMonitor m(run, &counting, QString());
    m.show();
    // Waiting for the window to be exposed keeps its first showing from being mistaken for a
    // repaint caused by the reads.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    ASSERT_EQ(run.start(kThreeChannels), device::kSuccess);
    const long paints = m.chart()->paints();
    readTimes(200); // no event loop in between: no paint can happen
    EXPECT_EQ(m.chart()->paints(), paints);
    // QTRY_COMPARE runs the event loop while it waits, which gives the chart's timer its first
    // chance to fire since the reads.
    QTRY_COMPARE(m.chart()->view().channels.size(), 3u);
    QTRY_VERIFY(m.chart()->paints() > paints);
    // 200 reads of 100 scans end at scan 19999, so the refresh took in all the reads, not just the
    // first or last.
    EXPECT_DOUBLE_EQ(m.chart()->view().channels[0].total.max, 19.999);
}

TEST_F(StreamMonitorTest, PauseFreezesTheViewWhileTheRunGoesOn)
{
    monitor::StreamMonitor m(run, &counting, QString());
    m.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    ASSERT_EQ(run.start(kThreeChannels), device::kSuccess);
    readTimes(2);
    QTRY_COMPARE(m.chart()->view().channels.size(), 3u);
    // The chart must have caught up with both reads before the pause; otherwise the frozen maximum
    // could be that of an earlier refresh.
    QTRY_COMPARE(m.chart()->view().channels[0].total.max, 0.199);
    m.pauseButton()->click();
    readTimes(3);
    // The figures go on to 5 reads while the chart is paused. Waiting for that also gives a chart
    // that ignored the pause time to show itself.
    QTRY_COMPARE(figure(m, "Reads"), "5"); // the timers ran meanwhile
    EXPECT_DOUBLE_EQ(m.chart()->view().channels[0].total.max, 0.199);
    EXPECT_EQ(m.store().endScan(), 500u);
    m.pauseButton()->click();
    // Checked without running the event loop, so the click that resumes must refresh the view
    // itself rather than leave it to the next timer tick.
    EXPECT_DOUBLE_EQ(m.chart()->view().channels[0].total.max, 0.499);
}

// One row: what the library reports, delivers and answers in the bad reads, and the figure that
// must show it. `name` becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores.
struct Fault {
    const char *name;
    std::uint32_t reported;
    double value;
    device::Result code;
    const char *figureName;
    const char *figureValue;
};

class MonitorFaults : public StreamMonitorTest, public ::testing::WithParamInterface<Fault> {};

// A faulty library's reads reach the monitor: counted, shown, and the run reads on.
TEST_P(MonitorFaults, AreCountedAndShown)
{
    const Fault &f = GetParam();
    monitor::StreamMonitor m(run, &counting, QString());
    ASSERT_EQ(run.start(kThreeChannels), device::kSuccess);
    // The fault is set for two reads and then lifted for a third. The count of 2 shows that each
    // bad read is counted, and the 3 reads that the bad ones are not left out of the total.
    reported = f.reported;
    value = f.value;
    device.results["ADC_ReadData"] = f.code;
    readTimes(2);
    reported = 100;
    value = 0.25;
    device.results["ADC_ReadData"] = device::kSuccess;
    readTimes(1);
    m.refreshChart();
    m.refreshFigures();
    EXPECT_EQ(figure(m, f.figureName), f.figureValue);
    EXPECT_EQ(figure(m, "Reads"), "3");
    EXPECT_GT(m.chart()->view().channels[1].total.count, 0u) << "the good read is drawn";
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The 400 samples are 2 bad reads x 100 scans x 2 channels: `value` goes to channel 1 and its
// negative to channel 2, while channel 0 keeps its ordinary ramp. The last two rows look for the
// same code under two figures.
INSTANTIATE_TEST_SUITE_P(
    Rows, MonitorFaults,
    ::testing::Values(Fault{"more_scans", 5000, 0.25, 0, "Oversized reads", "2"},
                      Fault{"zero_scans", 0, 0.25, 0, "Empty reads", "2"},
                      Fault{"nan", 100, kNaN, 0, "Non-finite samples", "400"},
                      Fault{"inf", 100, -kInf, 0, "Non-finite samples", "400"},
                      Fault{"huge", 100, 1e300, 0, "Out-of-range samples", "400"},
                      Fault{"odd_code", 100, 0.25, 4242, "Other codes", "4242 x 2"},
                      Fault{"odd_code_counted", 100, 0.25, 4242, "Failing calls",
                            "ADC_ReadData: 4242 x 2"}),
    [](const auto &info) { return std::string(info.param.name); });

// As a start meets a board: index 0 holds the device, every other index answers "no such device".
device::Result onlyIndexZero(std::uint32_t index)
{
    return index == 0 ? device::kSuccess : device::kNoSuchDevice;
}

struct CloseCase {
    const char *name;
    std::uint32_t closeFailingOtherwise; // an index whose close answers 21 in the start; 99: none
    bool closeAfterStart;                // one more close, without a device, after the start
    device::Result readCode;             // what the one read answers
    const char *closesAtStart;
    const char *failingCalls;
};

// GoogleTest finds this by argument lookup and prints the row's name; without it, a failure would
// show the struct as raw bytes.
void PrintTo(const CloseCase &c, std::ostream *out)
{
    *out << c.name;
}

class MonitorStartCloses : public StreamMonitorTest,
                           public ::testing::WithParamInterface<CloseCase> {};

// A start's closes of indexes without a device are a figure of their own, not failing calls.
TEST_P(MonitorStartCloses, AreShownApartFromFailingCalls)
{
    const CloseCase &c = GetParam();
    // The chosen index is tested first, so it answers 21 even though it has no device either. With
    // 99 no index in the start matches.
    device.onClose = [&c](std::uint32_t index) {
        return index == c.closeFailingOtherwise ? device::Result(21) : onlyIndexZero(index);
    };
    monitor::StreamMonitor m(run, &counting, QString());
    ASSERT_EQ(run.start(kThreeChannels), device::kSuccess);
    // Index 7 has no device, so this close gets the same answer as those in the start. Only its
    // coming after the start makes it a failing call. It goes through `counting`, since a call
    // made straight on `device` would not be counted.
    if (c.closeAfterStart)
        counting.CloseDevice(7);
    device.results["ADC_ReadData"] = c.readCode;
    readTimes(1);
    m.refreshFigures();
    EXPECT_EQ(figure(m, "Closes at start"), c.closesAtStart);
    EXPECT_EQ(figure(m, "Failing calls"), c.failingCalls);
}

// Index 0 closes well and 31 others find no device. When index 5 answers 21 it leaves that group,
// so 30 remain and the 21 is listed as a failing call. The last row shows that the code alone
// excuses nothing: from a read, 1167 is a failure.
INSTANTIATE_TEST_SUITE_P(
    Rows, MonitorStartCloses,
    ::testing::Values(CloseCase{"a_start", 99, false, 0, "31 indexes without a device", "none"},
                      CloseCase{"a_close_failing_otherwise", 5, false, 0,
                                "30 indexes without a device", "VORTAQ_CloseDevice: 21 x 1"},
                      CloseCase{"a_close_without_device_after_the_start", 99, true, 0,
                                "31 indexes without a device", "VORTAQ_CloseDevice: 1167 x 1"},
                      CloseCase{"no_such_device_from_a_read", 99, false, 1167,
                                "31 indexes without a device", "ADC_ReadData: 1167 x 1"}),
    [](const auto &info) { return std::string(info.param.name); });

// Each run's figures, its failing calls and its start's closes among them, count from its start.
TEST_F(StreamMonitorTest, EveryCountStartsAgainWithTheNextRun)
{
    device.onClose = onlyIndexZero;
    monitor::StreamMonitor m(run, &counting, QString());
    ASSERT_EQ(run.start(kThreeChannels), device::kSuccess);
    device.results["ADC_ReadData"] = 111;
    readTimes(2);
    device.results["ADC_ReadData"] = device::kSuccess;
    readTimes(1);
    m.refreshFigures();
    // These assertions make sure the first run left something to clear; otherwise the zeros after
    // the restart would prove nothing.
    ASSERT_EQ(figure(m, "Failing calls"), "ADC_ReadData: 111 x 2");
    ASSERT_EQ(figure(m, "Reads"), "3");
    run.end();

    ASSERT_EQ(run.start(kThreeChannels), device::kSuccess);
    readTimes(1);
    m.refreshFigures();
    EXPECT_EQ(figure(m, "Failing calls"), "none");
    EXPECT_EQ(figure(m, "Closes at start"), "31 indexes without a device");
    EXPECT_EQ(figure(m, "Reads"), "1");
    EXPECT_EQ(figure(m, "Overruns"), "0");
    // The same code fails again in the second run: a count of 1, not 3, shows that the earlier
    // failures were dropped and not merely hidden.
    device.results["ADC_ReadData"] = 111;
    readTimes(1);
    m.refreshFigures();
    EXPECT_EQ(figure(m, "Failing calls"), "ADC_ReadData: 111 x 1");
}

TEST_F(StreamMonitorTest, LossesFillTheGapList)
{
    monitor::StreamMonitor m(run, &counting, QString());
    ASSERT_EQ(run.start(kThreeChannels), device::kSuccess);
    readTimes(1);
    device.results["ADC_ReadData"] = 111;
    // 0.1 s for the first read plus this second make 1.1 s, or 1100 scans. 100 were delivered, so
    // scans 100 to 1099 are lost, a number worked out from the clock and hence "estimated".
    // readTimes would move the clock by only a tenth of a second.
    counter.ticks += counter.hz; // a second later: the device made 1100 scans by then
    run.read();
    device.results["ADC_ReadData"] = device::kSuccess;
    readTimes(1);
    m.refreshFigures();
    EXPECT_EQ(figure(m, "Overruns"), "1");
    ASSERT_EQ(m.gapList()->topLevelItemCount(), 1);
    const QTreeWidgetItem *row = m.gapList()->topLevelItem(0);
    EXPECT_EQ(row->text(0), "100..1099");
    EXPECT_EQ(row->text(2), "overrun");
    EXPECT_EQ(row->text(3), "estimated");
    EXPECT_EQ(figure(m, "Failing calls"), "ADC_ReadData: 111 x 1");
    m.refreshChart();
    // The loss must also show in the drawing: at least one column of channel 0 has to be marked as
    // broken, not joined across the gap.
    const auto &columns = m.chart()->view().channels[0].columns;
    EXPECT_TRUE(std::any_of(columns.begin(), columns.end(),
                            [](const monitor::Column &c) { return c.broken(); }));
}

} // namespace

namespace {

// Assistive technology reads a figure by its name and finds the value as the label's text.
TEST_F(StreamMonitorTest, FiguresReadAsNamedTextsByAssistiveTechnology)
{
    monitor::StreamMonitor m(run, &counting, QStringLiteral("libvortaq.so"));
    ASSERT_EQ(run.start(kThreeChannels), device::kSuccess);
    readTimes(4);
    m.refreshFigures();
    // Qt keeps ownership of the interface it returns, so the test does not delete it.
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(m.figures()->value("Reads"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name), "Reads");
    ASSERT_NE(a->textInterface(), nullptr);
    // From 0 to the character count is the whole text, so anything added to the value would fail
    // the comparison.
    EXPECT_EQ(a->textInterface()->text(0, a->textInterface()->characterCount()), "4");
}

} // namespace
