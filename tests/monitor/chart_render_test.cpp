// The chart drawn into an image: what a user sees of ramps, losses, spikes and bad samples.
#include "chart_geometry.h"
#include "chart_painter.h"
#include "scan_store.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace {

using monitor::ScanStore;

// Labels and axis are added on top, which leaves a plot of exactly 300 columns and 100 rows for
// the numbers used below.
const QSize kSize(monitor::kLabelWidth + 300, monitor::kAxisHeight + 100);

// Each test fills the store, draws it whole with render() and then probes single plot columns with
// ink() and painted().
class ChartRender : public ::testing::Test {
protected:
    ScanStore store;
    monitor::ChartStyle style; // white background, black ink

    // 1000 scans a second on one channel; a test that needs another rate resets the store again.
    void SetUp() override { store.reset(1000, 1); }

    // Appends scans [first, first + count) of value(scan).
    void append(std::uint64_t first, std::uint32_t count,
                const std::function<double(std::uint64_t)> &value)
    {
        // A `first` beyond the end of the previous append leaves a hole, which is how a test makes
        // lost scans.
        std::vector<double> v(count);
        for (std::uint32_t i = 0; i < count; ++i)
            v[i] = value(first + i);
        store.append(first, count, 1, v);
    }

    QImage render(std::size_t level)
    {
        // A new QImage is not cleared, so the chart has to paint its own background.
        QImage image(kSize, QImage::Format_RGB32);
        const monitor::ChartView view =
            monitor::decimate(store, level, monitor::plotArea(kSize).width());
        QPainter p(&image);
        monitor::paintChart(p, kSize, view, {QStringLiteral("Ch 0")}, style);
        return image;
    }

    // The ink rows of plot column `x`: topmost and bottommost, or none.
    std::optional<std::pair<int, int>> ink(const QImage &image, int x) const
    {
        const int px = monitor::kLabelWidth + x;
        std::optional<std::pair<int, int>> rows;
        // Pixels must match the ink colour exactly. The result is the extent from top to bottom
        // and does not tell whether the rows between are filled.
        for (int y = 0; y < monitor::plotArea(kSize).height(); ++y)
            if (image.pixel(px, y) == style.ink.rgb()) {
                if (!rows)
                    rows = {y, y};
                rows->second = y;
            }
        return rows;
    }

    bool painted(const QImage &image, int x, const QColor &colour) const
    {
        // Samples row 50 alone, halfway down the plot, so it tells a band's colour but not its
        // height.
        return image.pixel(monitor::kLabelWidth + x, 50) == colour.rgb();
    }
};

TEST_F(ChartRender, ARampDrawsARisingLine)
{
    append(0, 1000, [](auto s) { return double(s) / 1000.0; });
    const QImage image = render(0);
    int previousTop = std::numeric_limits<int>::max();
    // Ten columns hold about 33 scans, a rise of 0.033 V or roughly three rows. Adjacent columns
    // could share a row and would fail the strict comparison.
    for (int x = 0; x < 300; x += 10) {
        const auto rows = ink(image, x);
        ASSERT_TRUE(rows.has_value()) << "column " << x;
        EXPECT_LT(rows->first, previousTop) << "column " << x << " higher than the one before";
        EXPECT_LE(rows->second - rows->first, 3) << "a thin line, not a band";
        previousTop = rows->first;
    }
    // The range's margin keeps the ramp off the strip's edges, hence limits of 12 and 85 rather
    // than the outermost rows.
    EXPECT_LT(ink(image, 299)->first, 12) << "ends near the strip's top";
    EXPECT_GT(ink(image, 0)->second, 85) << "starts near the strip's bottom";
}

TEST_F(ChartRender, ALostRangeDrawsABreak)
{
    append(0, 400, [](auto) { return 0.5; });
    append(600, 400, [](auto) { return 0.5; }); // scans 400 to 599 never came
    // 1000 scans on 300 columns put the lost scans 400 to 599 on columns 120 to 179. The columns
    // probed stay at least five away from both edges.
    const QImage image = render(0);
    for (const int x : {130, 150, 170}) {
        EXPECT_FALSE(ink(image, x).has_value()) << "column " << x;
        EXPECT_TRUE(painted(image, x, style.lost)) << "column " << x;
    }
    for (const int x : {100, 115, 185, 200})
        EXPECT_TRUE(ink(image, x).has_value()) << "column " << x;
}

TEST_F(ChartRender, ASpikeNarrowerThanAColumnStillShows)
{
    // Replaces the rate from SetUp, and with it the time that a column covers.
    store.reset(5000, 1);
    // 60 s at 5 kHz on 300 columns: 1000 scans to a column, one of them 5 V.
    const std::uint64_t spike = 123457;
    // Thirty appends follow each other without a hole, so no break is drawn.
    for (std::uint64_t first = 0; first < 300000; first += 10000)
        append(first, 10000, [&](auto s) { return s == spike ? 5.0 : 0.0; });
    const QImage image = render(2);
    // 123457 / 1000 is column 123.
    const int column = int(spike / 1000);
    const auto rows = ink(image, column);
    ASSERT_TRUE(rows.has_value());
    EXPECT_LT(rows->first, 10) << "the spike reaches the strip's top";
    // The spike stretches the scale to 5 V, which puts 0 V near the bottom of the strip.
    for (const int x : {column - 5, column + 5}) {
        ASSERT_TRUE(ink(image, x).has_value());
        EXPECT_GT(ink(image, x)->first, 85) << "its neighbours stay at 0 V, column " << x;
    }
}

TEST_F(ChartRender, NonFiniteSamplesDrawAGapNotALineToInfinity)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    append(0, 1000, [&](std::uint64_t s) {
        if (s == 500)
            return nan;
        if (s == 800)
            return inf;
        return double(s) / 1000.0;
    });
    const QImage image = render(0);
    // Scan 500 falls on column 150 and scan 800 on column 240. Each column also holds finite
    // scans, so one bad sample is expected to take the ink from the whole column.
    for (const int x : {150, 240}) {
        EXPECT_FALSE(ink(image, x).has_value()) << "column " << x;
        EXPECT_TRUE(painted(image, x, style.nonFinite)) << "column " << x;
        // The neighbours keep the ramp's height: nothing runs off towards infinity.
        for (const int n : {x - 1, x + 1}) {
            const auto rows = ink(image, n);
            ASSERT_TRUE(rows.has_value()) << n;
            EXPECT_LE(rows->second - rows->first, 3) << n;
        }
    }
}

TEST_F(ChartRender, HugeSamplesStayInsideTheStrip)
{
    append(0, 1000, [](std::uint64_t s) {
        // Both extremes fall into the same column, and their difference is too large for a double.
        return s % 2 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
    });
    const QImage image = render(0);
    const auto rows = ink(image, 150);
    ASSERT_TRUE(rows.has_value());
    EXPECT_GE(rows->first, 0);
    EXPECT_LT(rows->second, monitor::plotArea(kSize).height());
}

} // namespace

namespace {

// Two channels whose extents hold still: the scales never move.
std::vector<double> squareWaves(std::uint64_t first, std::uint32_t count)
{
    // Samples are interleaved by scan, channel 0 first. The cast widens the count before doubling,
    // so it cannot wrap at 32 bits.
    std::vector<double> v(std::size_t(count) * 2);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Counts from the absolute scan number, so one read continues the pattern where the last
        // one ended.
        const bool odd = (first + i) % 2;
        v[2 * i] = odd ? 1.0 : -1.0;
        v[2 * i + 1] = (first + i) % 5 == 0 ? 0.5 : -0.5;
    }
    return v;
}

QImage picture(const monitor::ChartPainter &chart)
{
    QImage image(chart.size(), QImage::Format_RGB32);
    QPainter p(&image);
    chart.paint(p, image.rect());
    return image;
}

const QStringList kTwoNames = {QStringLiteral("Ch 0"), QStringLiteral("Ch 1")};

// Keeps one chart and one view alive from read to read, unlike ChartRender, which draws afresh. A
// test calls read() and then follow(), which updates the view before the chart.
class ChartScroll : public ::testing::Test {
protected:
    ScanStore store;
    monitor::ChartStyle style;
    monitor::ChartPainter chart;
    monitor::ChartView view;
    // The number of the next scan to append; read() moves it on, so reads join without a hole.
    std::uint64_t first = 0;
    const int width = monitor::plotArea(kSize).width();

    void SetUp() override
    {
        store.reset(1000, 2);
        read(600);
        view = monitor::decimate(store, 0, width);
        // The first update has no earlier picture to move, so it must be whole; the tests then
        // expect later ones not to be.
        ASSERT_TRUE(chart.update(kSize, view, kTwoNames, style).whole);
    }

    void read(std::uint32_t n, std::vector<double> v = {})
    {
        // Given samples must hold two values for each of the n scans.
        if (v.empty())
            v = squareWaves(first, n);
        store.append(first, n, 2, v);
        first += n;
    }

    monitor::ChartChange follow()
    {
        // The old view is moved in and replaced by the result, so each step builds on the one
        // before.
        view = monitor::follow(std::move(view), store, 0, width);
        return chart.update(kSize, view, kTwoNames, style);
    }
};

// Hundreds of small reads later, past the ring's seam: the chart moved and drew only the new
// columns each time, and shows pixel for pixel what a chart drawn whole shows.
TEST_F(ChartScroll, AFollowingChartShowsWhatAChartDrawnWholeShows)
{
    const QRect plot = monitor::plotArea(kSize);
    int moved = 0;
    // 200 reads of 7 scans are 1400 scans, about 420 columns, more than the 300 of the plot.
    for (int i = 0; i < 200; ++i) {
        read(7);
        const monitor::ChartChange change = follow();
        ASSERT_FALSE(change.whole) << i;
        EXPECT_EQ(change.scrolled, view.lastColumn - view.followedColumn);
        moved += change.scrolled;
        // Cut to the plot first, because labels or axis redrawn outside it would widen the
        // bounding rectangle. Seven scans cover about two columns, so 5 leaves some room.
        const QRect redrawn = (change.redrawn & plot).boundingRect();
        EXPECT_LE(redrawn.width(), 5) << "only the newest columns of the plot, read " << i;
    }
    EXPECT_GT(moved, width) << "the ring went round";

    QImage whole(kSize, QImage::Format_RGB32);
    QPainter p(&whole);
    // Decimated anew from the store instead of reusing the followed view, so an error in either
    // the view or the scrolling would show.
    monitor::paintChart(p, kSize, monitor::decimate(store, 0, width), kTwoNames, style);
    // Painting ends before the image is compared.
    p.end();
    EXPECT_EQ(picture(chart), whole);

    QImage copied(kSize, QImage::Format_RGB32);
    chart.copyTo(copied, QPoint(0, 0), copied.rect());
    EXPECT_EQ(copied, whole) << "copied straight, the same pixels";
}

TEST_F(ChartScroll, ASampleBeyondItsScaleRedrawsItsStripAlone)
{
    read(7);
    // Uses up an ordinary read first, so the next change covers just the read with the spike.
    follow();
    std::vector<double> v = squareWaves(first, 7);
    // Scan 3 of the read, channel 1: index 7. The channel otherwise stays within 0.5 V of zero.
    v[2 * 3 + 1] = 5.0; // channel 1, far above its scale
    read(7, v);
    const monitor::ChartChange change = follow();
    ASSERT_FALSE(change.whole);
    const QRect strip1 = monitor::stripRect(kSize, 1, 2);
    const QRect strip0 = monitor::stripRect(kSize, 0, 2);
    // An empty difference means the redrawn region covers strip 1 completely; for strip 0 some
    // part must remain outside it.
    EXPECT_TRUE((QRegion(strip1) - change.redrawn).isEmpty()) << "the strip and its labels";
    EXPECT_FALSE((QRegion(strip0) - change.redrawn).isEmpty()) << "the other strip only moved";
    // The spike is drawn inside the strip, not clamped to its top row.
    const QImage image = picture(chart);
    int top = strip1.bottom();
    // The last five columns are enough, as the newest seven scans cover about two. QRect's right()
    // is itself the last column, hence the <=.
    for (int x = monitor::plotArea(kSize).right() - 4; x <= monitor::plotArea(kSize).right(); ++x)
        for (int y = strip1.top(); y <= strip1.bottom(); ++y)
            if (image.pixel(x, y) == style.ink.rgb())
                top = std::min(top, y);
    // A spike clamped to the old scale would lie on the top row; on the new scale the margin keeps
    // it lower, yet still above the middle.
    EXPECT_GT(top, strip1.top() + 1);
    EXPECT_LT(top, strip1.center().y());
}

} // namespace
