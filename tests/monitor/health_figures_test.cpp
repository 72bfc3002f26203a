/*
 * Checks the wording, rounding and order of the figures that the monitor shows about a run's
 * health. The tests fill plain structures by hand (stream health, call tallies, sample buckets),
 * pass them to the formatting functions and compare the resulting strings, so no device or window
 * is involved. Single figures are looked up by name, while the order test compares the full list
 * of names with the shared figure table.
 */
#include "health_figure_table.h"
#include "health_figures.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

// Returns the value of the first figure with this name. A name that is not there gives a marker
// instead of an empty string, so a renamed figure fails with a readable message.
QString valueOf(const std::vector<monitor::Figure> &figures, const QString &name)
{
    for (const monitor::Figure &f : figures)
        if (f.name == name)
            return f.value;
    return QStringLiteral("<missing>");
}

TEST(HealthFigures, ShowTheRunsCountsLossesAndRing)
{
    acquisition::StreamHealth h;
    h.reads = 12;
    h.overruns = 2;
    h.otherCodes = {{87, 1}, {4242, 3}};
    h.scansLost = 30123;
    h.lostExact = false;
    h.capacityScans = 1000;
    h.backlogScans = 250;
    h.backlogHighWater = 900;
    h.secondsUntilFull = 1.5;
    h.readRatePpm = -12.4;
    h.rampChannel = 2;
    // Without a call tally the two call figures read "not counted", which differs from a tally of
    // zero. The ring figures are shares of the capacity: 250 of 1000 scans is 25.0 % and the
    // high-water mark of 900 is 90.0 %.
    const auto f = monitor::healthFigures(h, nullptr);
    EXPECT_EQ(valueOf(f, "Reads"), "12");
    EXPECT_EQ(valueOf(f, "Overruns"), "2");
    EXPECT_EQ(valueOf(f, "Other codes"), "87 x 1, 4242 x 3");
    EXPECT_EQ(valueOf(f, "Scans lost"), "30123");
    EXPECT_EQ(valueOf(f, "Loss count"), "estimated");
    EXPECT_EQ(valueOf(f, "Ring fill"), "25.0 % (250 scans), high-water 90.0 %");
    EXPECT_EQ(valueOf(f, "Time until full"), "1.500 s");
    EXPECT_EQ(valueOf(f, "Read rate"), "-12 ppm");
    EXPECT_EQ(valueOf(f, "Ramp channel"), "Ch 2");
    EXPECT_EQ(valueOf(f, "Failing calls"), "not counted");
    EXPECT_EQ(valueOf(f, "Closes at start"), "not counted");
    EXPECT_EQ(valueOf(f, "First read"), "-");
}

TEST(HealthFigures, ListTheTablesMonitorRowsInOrderThenTheCalls)
{
    const acquisition::StreamHealth h;
    QStringList names;
    QStringList twoLines;
    for (const monitor::Figure &f : monitor::healthFigures(h, nullptr)) {
        names << f.name;
        if (f.lines == 2)
            twoLines << f.name;
    }
    QStringList rows;
    // Rows with an empty monitor label are not shown in the monitor and are left out here. The two
    // call figures are not taken from the table and must come last.
    for (const acquisition::HealthFigureRow &row : acquisition::healthFigureTable())
        if (!row.monitor.label.isEmpty())
            rows << row.monitor.label;
    rows << "Closes at start"
         << "Failing calls";
    EXPECT_EQ(names, rows);
    EXPECT_EQ(twoLines, (QStringList{"Other codes", "Delay", "Failing calls"}));
}

TEST(HealthFigures, NameEveryFailingCallWithItsCodes)
{
    device::CountingLibrary::Counts counts{};
    // Code 111 is entered first, yet the text must list 87 before it: codes come out in ascending
    // order, whatever the order of entry.
    counts[std::size_t(device::Call::ADC_ReadData)] = {{111, 3}, {87, 1}};
    counts[std::size_t(device::Call::DACDirect)] = {{87, 2}};
    EXPECT_EQ(monitor::failuresText(counts), "ADC_ReadData: 87 x 1, 111 x 3; DACDirect: 87 x 2");
    EXPECT_EQ(monitor::failuresText(device::CountingLibrary::Counts{}), "none");
}

TEST(HealthFigures, TellAStartsClosesWithoutADeviceApartFromFailingCalls)
{
    acquisition::StreamHealth h;
    device::CountingLibrary::StartTally calls;
    calls.failures[std::size_t(device::Call::CloseDevice)] = {{21, 1}};
    const struct {
        std::uint64_t closes;
        const char *text;
    } rows[] = {{0, "none"}, {1, "1 index without a device"}, {31, "31 indexes without a device"}};
    // Only the close count changes between passes; the CloseDevice failure stays in the tally and
    // must read the same each time. The count of 1 checks the singular wording.
    for (const auto &row : rows) {
        calls.closesWithoutDevice = row.closes;
        const auto f = monitor::healthFigures(h, &calls);
        EXPECT_EQ(valueOf(f, "Closes at start"), row.text) << row.closes;
        EXPECT_EQ(valueOf(f, "Failing calls"), "VORTAQ_CloseDevice: 21 x 1") << row.closes;
    }
}

TEST(HealthFigures, ChannelFiguresAreMillivoltsOrADash)
{
    monitor::Bucket b;
    for (const double v : {-0.5, 0.5, 1.0})
        b.add(v);
    // The order is minimum, maximum, mean, RMS and peak to peak. The mean is 1.0 / 3 = 333.3 mV,
    // and the RMS is the root of (0.25 + 0.25 + 1) / 3 = 0.5, or 707.1 mV.
    EXPECT_EQ(monitor::channelFigures(b),
              (QStringList{"-500.0", "1000.0", "333.3", "707.1", "1500.0"}));
    EXPECT_EQ(monitor::channelFigures(monitor::Bucket{}), (QStringList{"-", "-", "-", "-", "-"}));
    monitor::Bucket huge;
    // The square of 1e300 is beyond the range of a double and becomes infinite, although the
    // samples themselves are finite.
    huge.add(1e300);
    huge.add(1e300);
    EXPECT_EQ(monitor::channelFigures(huge)[3], "-") << "an RMS that overflows is not shown";
}

} // namespace
