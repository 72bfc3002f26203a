// Plots painted into images: every awkward curve still gives a plot, drawn within its area.
#include "plot_painter.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <limits>

namespace board_test_plots {
namespace {

using board_test::Curve;

// Fills the image before painting, so any other colour found outside the area shows that the
// painter drew there.
const QColor kOutside(255, 0, 255);
// The image made in paint is 560 by 340, which leaves 30 pixels free on the left and right and 20
// above and below.
const QRect kArea(30, 20, 500, 300);

// Black axes and text, a grid of light grey, the one series pure blue: pixels of the series
// are told apart from everything else.
PlotColors testColors()
{
    return {Qt::white, Qt::black, Qt::black, QColor(220, 220, 220), {QColor(0, 0, 255)}};
}

// The area is passed to paintPlot without a clip set here, so keeping inside it is left to the
// painter.
QImage paint(const Plot &plot)
{
    QImage image(kArea.width() + 60, kArea.height() + 40, QImage::Format_RGB32);
    image.fill(kOutside);
    QPainter p(&image);
    paintPlot(p, kArea, plot, testColors());
    p.end();
    return image;
}

struct Pixels {
    int outside = 0;    // changed outside the area
    int drawn = 0;      // inside, other than the background
    int seriesBlue = 0; // the series' own, antialiased or not
};

// Every pixel is either outside the area, where only a change is counted, or inside it, where it
// may count as both drawn and series.
Pixels count(const QImage &image)
{
    Pixels n;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (!kArea.contains(x, y)) {
                n.outside += c != kOutside;
                continue;
            }
            n.drawn += c != Qt::white;
            // Blue must lead both other channels by more than 60. Blue at half cover over white is
            // about (128, 128, 255) and counts, while the grey grid and black text have no lead at
            // all.
            n.seriesBlue += c.blue() - c.red() > 60 && c.blue() - c.green() > 60;
        }
    return n;
}

Curve curveOf(std::vector<double> x, std::vector<double> y)
{
    return {QStringLiteral("c"), QStringLiteral("code"), QStringLiteral("V"), std::move(x),
            std::move(y)};
}

struct PaintCase {
    const char *name;
    Curve curve;
    bool seriesShows; // some finite point to draw
};

// Covers empty data, values that are not finite, ranges of zero width, more points than pixels and
// lists of unequal length. The huge values span 2e300, which still fits in a double.
std::vector<PaintCase> cases()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Over an area 500 pixels wide this puts about 131 points on each pixel column, with values no
    // larger than a thousandth.
    std::vector<double> manyX(65536), manyY(65536);
    for (std::size_t i = 0; i < manyX.size(); ++i) {
        manyX[i] = double(i);
        manyY[i] = std::sin(double(i) / 900) * 1e-3;
    }
    return {
        {"empty", curveOf({}, {}), false},
        {"single point", curveOf({32768}, {2.5}), true},
        {"all not numbers", curveOf({0, 1, 2}, {nan, inf, -inf}), false},
        {"some not numbers", curveOf({0, 1, 2, 3, 4}, {1, nan, 3, inf, 2}), true},
        {"constant", curveOf({0, 1, 2, 3}, {7, 7, 7, 7}), true},
        {"constant zero", curveOf({5, 5, 5}, {0, 0, 0}), true},
        {"65536 codes", curveOf(manyX, manyY), true},
        {"x and y of unequal length", curveOf({0, 1, 2, 3}, {1, 2}), true},
        {"huge values", curveOf({0, 1}, {-1e300, 1e300}), true},
    };
}

TEST(PaintPlot, EveryCurveInEveryStyleGivesAPlotWithinItsArea)
{
    // The vector returned by cases lives until the loop ends, so the pointer to c.curve in the
    // plot stays valid.
    for (const PaintCase &c : cases()) {
        for (const CurveStyle style : {CurveStyle::Line, CurveStyle::Bars, CurveStyle::Points,
                                       CurveStyle::Steps, CurveStyle::Ranges}) {
            SCOPED_TRACE(std::string(c.name) + ", style " + std::to_string(int(style)));
            Plot plot{"A plot", "code", "input", {{&c.curve, style}}, {}, {}, "V"};
            plot.yIncludesZero = style == CurveStyle::Bars;
            const Pixels n = count(paint(plot));
            EXPECT_EQ(n.outside, 0);
            EXPECT_GT(n.drawn, 1000); // the title, the frame and the axes at least
            if (c.seriesShows) {
                EXPECT_GT(n.seriesBlue, 0);
            } else {
                // Without a finite point no blue may appear at all, not even as a legend sample or
                // a stray line.
                EXPECT_EQ(n.seriesBlue, 0);
            }
        }
    }
}

TEST(PaintPlot, ALogAxisSkipsWhatItCannotShowAndMarksOutsideAreLeftOut)
{
    // The x values 0 and -1 have no logarithm, which leaves the four points from 1 to 1000. Of the
    // marks, only the one at 2 lies in that range: 0 has no place on a log axis, 1e6 is past the
    // data and the last is not a number.
    const Curve fft = curveOf({0, -1, 1, 10, 100, 1000}, {0, -50, -80, -120, -110, -100});
    Plot plot{"FFT",
              "frequency",
              "power",
              {{&fft, CurveStyle::Line}},
              {{2, "H2"}, {0, "H3"}, {1e6, "H4"}, {std::nan(""), "H5"}},
              "Hz",
              "dBFS"};
    plot.xLog = true;
    const Pixels n = count(paint(plot));
    EXPECT_EQ(n.outside, 0);
    EXPECT_GT(n.seriesBlue, 0);
}

TEST(PaintPlot, PortAPinGridShowsPinsThatDiffer)
{
    const Curve written = curveOf({0, 1, 2}, {0x00, 0xFF, 0x01});
    const Curve same = curveOf({0, 1, 2}, {0x00, 0xFF, 0x01});
    // Pin 3 reads high throughout: 0x00 becomes 0x08 and 0x01 becomes 0x09, while 0xFF already has
    // it set. So two of the three patterns differ, on one pin.
    const Curve stuck = curveOf({0, 1, 2}, {0x08, 0xFF, 0x09});
    auto faultPixels = [&](const Curve &read) {
        Plot plot{"Port A",
                  "pattern written (hex)",
                  "pin",
                  {{&written, CurveStyle::Steps}, {&read, CurveStyle::Steps}},
                  {}};
        plot.form = PlotForm::PinGrid;
        const QImage image = paint(plot);
        EXPECT_EQ(count(image).outside, 0);
        int reddish = 0; // the fault colour, over white at 30 %
        for (int y = kArea.top(); y <= kArea.bottom(); ++y)
            for (int x = kArea.left(); x <= kArea.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Pure red at 30 % over white would be about (255, 178, 178), which passes: green
                // and blue are below 220 and red leads green by 77. White and greys fail on the
                // lead.
                reddish +=
                    c.red() > 200 && c.green() < 220 && c.blue() < 220 && c.red() - c.green() > 40;
            }
        return reddish;
    };
    const int legendOnly = faultPixels(same); // the legend's sample of the fault colour
    // Comparing with the matching board cancels any red that both pictures share, so the excess
    // comes from the pins that differ.
    EXPECT_GT(faultPixels(stuck), legendOnly + 100);
}

// Rows holding the series' blue in the image's left half and in its right half.
std::pair<int, int> blueRowsByHalf(const QImage &image)
{
    // Rows are counted rather than pixels, so the result measures height and does not grow with
    // the width of a bar.
    int left = 0, right = 0;
    for (int y = 0; y < image.height(); ++y) {
        bool inLeft = false, inRight = false;
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The conditional picks which of the two flags to set. The image is 560 wide, so x
            // from 0 to 279 is the left half.
            if (c.blue() - c.red() > 60 && c.blue() - c.green() > 60)
                (x < image.width() / 2 ? inLeft : inRight) = true;
        }
        left += inLeft;
        right += inRight;
    }
    return {left, right};
}

TEST(PaintPlot, EachRangeIsABarFromItsLowToItsHigh)
{
    // At x = 1 from 2 to 8, at x = 3 from 4 to 5, on an axis from 0 to 10.
    const Curve c = curveOf({1, 1, 3, 3}, {2, 8, 4, 5});
    // Fixed axes make the sizes known. With x from 0 to 4, the bars at 1 and 3 fall in different
    // halves. On a y axis from 0 to 10 they cover 60 % and 10 % of its height, a ratio of 6;
    // asking for 4 leaves room for line width and rounding.
    Plot plot{"A plot", "x", "y", {{&c, CurveStyle::Ranges}}, {}};
    plot.xLow = 0;
    plot.xHigh = 4;
    plot.yLow = 0;
    plot.yHigh = 10;
    const auto [tall, short_] = blueRowsByHalf(paint(plot));
    EXPECT_GT(tall, kArea.height() / 3);
    EXPECT_GT(short_, 0);
    EXPECT_GT(tall, 4 * short_);
    plot.series.front().style = CurveStyle::Points; // the same pairs as points: only their ends
    // The left half now holds just the marks at 2 and 8, so far fewer rows are blue than when the
    // bar filled the space between them.
    EXPECT_GT(tall, 3 * blueRowsByHalf(paint(plot)).first);
}

TEST(PaintPlot, ATinyAreaOrNoneDrawsNoMoreThanItHas)
{
    const Curve c = curveOf({0, 1, 2}, {1, 2, 3});
    const Plot plot{"A plot", "x", "y", {{&c, CurveStyle::Line}}, {}};
    QImage image(100, 100, QImage::Format_RGB32);
    // A tiny area, one without width, one of negative width and one whose width is not a number.
    for (const QRectF area : {QRectF(10, 10, 12, 9), QRectF(10, 10, 0, 50), QRectF(10, 10, -5, 5),
                              QRectF(10, 10, std::nan(""), 5)}) {
        // Each area starts from a clean image, or pixels drawn for the one before would count
        // against it.
        image.fill(kOutside);
        QPainter p(&image);
        paintPlot(p, area, plot, testColors());
        p.end();
        // A pixel is judged by its centre: the area from 10 to 22 holds pixels 10 to 21. The area
        // of zero width contains no point, so for it the whole image must stay unchanged.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (!area.contains(QPointF(x + 0.5, y + 0.5))) {
                    // ASSERT stops at the first wrong pixel instead of reporting thousands.
                    ASSERT_EQ(image.pixelColor(x, y), kOutside) << x << "," << y;
                }
    }
}

TEST(PlotColors, FromAPaletteFollowItsBaseAndText)
{
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(60, 120, 220));
    const PlotColors c = PlotColors::fromPalette(dark);
    EXPECT_EQ(c.background, QColor(30, 30, 30));
    EXPECT_EQ(c.text, QColor(230, 230, 230));
    // The highlight colour leads the series. Its lightness is 140, so it also passes the check
    // against the dark background, whose lightness is 30.
    EXPECT_EQ(c.series.front(), QColor(60, 120, 220));
    ASSERT_GE(c.series.size(), 2u);
    for (const QColor &s : c.series) // every series stands out from a dark background
        EXPECT_GT(s.lightness(), 90);
    const PlotColors print = PlotColors::print();
    EXPECT_EQ(print.background, QColor(Qt::white));
    EXPECT_EQ(print.text, QColor(Qt::black));
}

} // namespace
} // namespace board_test_plots
