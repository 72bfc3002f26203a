// Frames of the trace view drawn into images: a column from its minimum to its maximum, joined
// to its neighbour; a gap's band in its cause's colour; samples as a line; nothing for a
// column without samples.
#include "trace_geometry.h"
#include "trace_painter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr QSize kSize(400, 200);
const viewer::VoltRange kRange{-1, 1};

// One channel at kRange, with a column for each pixel of the plot. A test gives the first columns
// it cares about; the rest are filled with NaN, which stands for a column without samples.
viewer::TraceScene sceneWithColumns(std::vector<viewer::ColumnExtent> columns)
{
    viewer::TraceScene scene;
    scene.plotWidth = viewer::tracePlotArea(kSize).width();
    columns.resize(std::size_t(scene.plotWidth), viewer::ColumnExtent{NAN, NAN});
    scene.channels.push_back({QStringLiteral("Ch 0"), kRange, std::move(columns), {}});
    return scene;
}

QImage draw(const viewer::TraceScene &scene)
{
    // A new QImage holds undefined pixels, so the white background that a test looks for has to
    // come from paintTraces.
    QImage image(kSize, QImage::Format_RGB32);
    viewer::paintTraces(image, scene, {});
    return image;
}

// The rows of column x (in the plot) drawn in the channel's colour.
std::pair<int, int> inkedRows(const QImage &image, int x)
{
    // One row is left off at the top and the bottom of the strip. rowOf() uses the same inset,
    // which keeps the rows found here comparable with those it computes.
    const QRect strip = viewer::traceStrip(kSize, 0, 1).adjusted(0, 1, 0, -1);
    // The colour must match exactly, so a pixel blended with the background does not count as ink.
    const QRgb ink = viewer::traceColour(0).rgb();
    int top = -1, bottom = -1;
    for (int y = strip.top(); y <= strip.bottom(); ++y)
        if (image.pixel(strip.left() + x, y) == ink) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    // Both are -1 when the column has no ink. A hole between the first and the last inked row goes
    // unnoticed.
    return {top, bottom};
}

int rowOf(double volts)
{
    const QRect strip = viewer::traceStrip(kSize, 0, 1).adjusted(0, 1, 0, -1);
    return viewer::traceRow(volts, kRange.lo, kRange.hi, strip.top(), strip.height());
}

TEST(TracePainter, DrawsAColumnFromItsMaximumToItsMinimum)
{
    std::vector<viewer::ColumnExtent> columns(40, viewer::ColumnExtent{NAN, NAN});
    columns[30] = {-0.5f, 0.25f};
    const QImage image = draw(sceneWithColumns(columns));
    // Rows count downwards, so the maximum, 0.25 V, gives the top row and the minimum, -0.5 V, the
    // bottom one.
    EXPECT_EQ(inkedRows(image, 30), std::make_pair(rowOf(0.25), rowOf(-0.5)));
    EXPECT_EQ(inkedRows(image, 29).first, -1) << "a column without samples stays empty";
    EXPECT_EQ(inkedRows(image, 31).first, -1);
}

TEST(TracePainter, JoinsAColumnToTheOneBefore)
{
    std::vector<viewer::ColumnExtent> columns(40, viewer::ColumnExtent{NAN, NAN});
    columns[20] = {0.8f, 0.9f};
    columns[21] = {-0.9f, -0.8f};
    const QImage image = draw(sceneWithColumns(columns));
    // Column 21 by itself would run from -0.8 to -0.9 V. To meet column 20 it is drawn up to that
    // column's minimum, 0.8 V, so a steep edge leaves no break in the trace.
    EXPECT_EQ(inkedRows(image, 21), std::make_pair(rowOf(0.8), rowOf(-0.9)));
}

TEST(TracePainter, FillsAGapWithItsCausesColour)
{
    viewer::TraceScene scene = sceneWithColumns({});
    scene.gaps.push_back({100, 120.5, QStringLiteral("overrun")});
    // Even 0.2 of a pixel has to fill pixel 200 in the full colour, or a short gap would vanish
    // from a zoomed-out view.
    scene.gaps.push_back({200, 200.2, QStringLiteral("recording drop")}); // under a pixel wide
    const QImage image = draw(scene);
    const QRect plot = viewer::tracePlotArea(kSize);
    const int y = plot.top() + plot.height() / 3;
    EXPECT_EQ(image.pixel(plot.left() + 110, y), viewer::gapColour("overrun").rgb());
    EXPECT_EQ(image.pixel(plot.left() + 200, y), viewer::gapColour("recording drop").rgb());
    // Pixel 130 lies past the first gap's end at 120.5 and before the second gap, so no band may
    // reach it.
    EXPECT_EQ(image.pixel(plot.left() + 130, y), QColor(Qt::white).rgb());
    EXPECT_NE(viewer::gapColour("overrun"), viewer::gapColour("recording drop"));
}

TEST(TracePainter, DrawsSamplesAsALineBrokenWhereOneIsMissing)
{
    viewer::TraceScene scene = sceneWithColumns({});
    scene.samples = true;
    scene.pixelsPerSample = 20;
    scene.channels[0].columns.clear();
    scene.channels[0].samples = {0.5f, 0.5f, NAN, -0.5f, -0.5f};
    // One position for each sample, 20 pixels apart, in step with pixelsPerSample; the NaN sits at
    // 50.
    scene.sampleX = {10, 30, 50, 70, 90};
    const QImage image = draw(scene);
    const QRect strip = viewer::traceStrip(kSize, 0, 1);
    const auto dark = [&](int x, double volts) {
        // A grey threshold, not the exact colour, so that a line softened at its edges still
        // counts.
        return qGray(image.pixel(strip.left() + x, rowOf(volts))) < 160;
    };
    EXPECT_TRUE(dark(20, 0.5)) << "the line between the first two samples";
    EXPECT_TRUE(dark(80, -0.5)) << "the line between the last two";
    // A line joining 0.5 V at x 30 to -0.5 V at x 70 would cross 0 V exactly at x 50, so this
    // point tells whether the missing sample was bridged.
    EXPECT_FALSE(dark(50, 0.0)) << "no line across the missing sample";
}

} // namespace
