// Port A's plot at a small size: a passing board shows no differs mark, a failing one does, and
// the level fill and the differs mark stay apart in grey.
#include "pin_grid_painter.h"
#include "swatch.h"

#include <gtest/gtest.h>

#include <QImage>

namespace board_test_plots {
namespace {

using board_test::Curve;

// Uses each value's index as its x, so three values give x of 0, 1 and 2. The units are left
// empty.
Curve curveOf(std::vector<double> y)
{
    // x takes its size from y here, before the return moves y's values away.
    std::vector<double> x(y.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = double(i);
    return {QStringLiteral("c"), QStringLiteral("pattern"), {}, std::move(x), std::move(y)};
}

const std::vector<double> kWritten{0x01, 0x02, 0x04, 0x08, 0x10, 0x20,
                                   0x40, 0x80, 0xFF, 0x00, 0x55, 0xAA};

// Works on its own copy of the levels and forces one bit in each. Pin 3 high turns 0x01 into 0x09,
// and pin 0 low turns 0x55 into 0x54. A pattern that already has the pin at that level is
// unchanged.
std::vector<double> withPin(std::vector<double> levels, int pin, bool high)
{
    for (double &v : levels)
        v = high ? double(int(v) | (1 << pin)) : double(int(v) & ~(1 << pin));
    return levels;
}

struct Size {
    const char *name;
    int width, height, dpi;
};

// The plot holds pointers to both curves, so they must live until paintPlot returns.
QImage paintPort(const Curve &written, const Curve &read, const Size &size)
{
    QImage image(size.width, size.height, QImage::Format_RGB32);
    // Qt stores the resolution in dots per metre: 50 dpi becomes 1968 and 96 dpi becomes 3779. A
    // font sized in points follows it, so 9 points is about 6 pixels high at 50 dpi and 12 at 96.
    const int perMetre = int(size.dpi / 0.0254);
    image.setDotsPerMeterX(perMetre);
    image.setDotsPerMeterY(perMetre);
    // A new QImage holds undefined pixels, so it needs a fill before its colours can be counted.
    image.fill(Qt::white);
    Plot plot{"Port A",
              "pattern written (hex)",
              "pin",
              {{&written, CurveStyle::Steps}, {&read, CurveStyle::Steps}},
              {}};
    plot.form = PlotForm::PinGrid;
    QPainter p(&image);
    QFont font = p.font();
    font.setPointSizeF(9);
    p.setFont(font);
    paintPlot(p, QRectF(image.rect()), plot, PlotColors::print());
    p.end();
    return image;
}

// The differs mark's fill and hatch, and their antialiased edges: red over the rest.
bool differsColour(const QColor &c)
{
    // Greys score 0 here because their channels are equal. Measuring red against the larger of
    // green and blue also rules out yellow and magenta, where red is matched by another channel.
    return c.red() - std::max(c.green(), c.blue()) > 50;
}

// Takes the colour from the same print scheme that paintPort uses, and allows each channel to be
// up to 11 off.
bool levelFillColour(const QColor &c)
{
    const QColor fill = levelSwatch(PlotColors::print()).fill;
    return std::abs(c.red() - fill.red()) < 12 && std::abs(c.green() - fill.green()) < 12 &&
           std::abs(c.blue() - fill.blue()) < 12;
}

// The grid's frame is the first row mostly dark; the header (title and legend) is above it.
int frameTop(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        int dark = 0;
        for (int x = 0; x < image.width(); ++x)
            dark += image.pixelColor(x, y).lightness() < 170;
        // More than half the width must be dark: at 330 pixels wide that is at least 166 pixels,
        // far more than a line of text is meant to reach.
        if (dark > image.width() / 2)
            return y;
    }
    // With no such row the result is the image's height, which fails the check in countMarks.
    return image.height();
}

struct Count {
    int differsInHeader = 0, differsInGrid = 0, levelInHeader = 0;
};

Count countMarks(const QImage &image)
{
    Count n;
    const int top = frameTop(image);
    // An EXPECT is used because ASSERT macros need a function that returns void. After a failure
    // here the counts are still returned.
    EXPECT_LT(top, image.height() / 2) << "the grid's frame was not found";
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The frame's own row counts as grid. Each test yields a bool, so a matching pixel
            // adds 1.
            if (y < top) {
                n.differsInHeader += differsColour(c);
                n.levelInHeader += levelFillColour(c);
            } else {
                n.differsInGrid += differsColour(c);
            }
        }
    return n;
}

struct PortCase {
    const char *name;
    std::vector<double> read;
    bool differs;
};

TEST(PinGridMarks, APassingBoardShowsNoDiffersMarkAndAFailingOneDoes)
{
    // Pin 3 is already high in 0x08, 0xFF and 0xAA, so sticking high changes the other nine
    // patterns. Pin 0 is high only in 0x01, 0xFF and 0x55, so sticking low changes just three.
    const std::vector<PortCase> ports{
        {"as written", kWritten, false},
        {"pin 3 stuck high", withPin(kWritten, 3, true), true},
        {"pin 0 stuck low", withPin(kWritten, 0, false), true},
    };
    const std::vector<Size> sizes{{"50 dpi", 330, 210, 50}, {"96 dpi", 640, 380, 96}};
    const Curve written = curveOf(kWritten);
    for (const Size &size : sizes)
        for (const PortCase &c : ports) {
            SCOPED_TRACE(std::string(size.name) + ", " + c.name);
            const Curve read = curveOf(c.read);
            const Count n = countMarks(paintPort(written, read, size));
            EXPECT_GT(n.levelInHeader, 3); // the legend's sample of a high level
            if (c.differs) {
                EXPECT_GT(n.differsInGrid, 20);
                EXPECT_GT(n.differsInHeader, 3); // and its legend entry
            } else {
                EXPECT_EQ(n.differsInGrid, 0);
                EXPECT_EQ(n.differsInHeader, 0);
            }
        }
}

// Gives the swatch's average brightness from 0 for black to 1 for white. Averaging over the whole
// square weighs a hatch by how much of the background it covers.
double meanGrey(const Swatch &swatch, const QColor &background)
{
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(background);
    QPainter p(&image);
    paintSwatch(p, QRectF(image.rect()), swatch);
    p.end();
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            sum += qGray(grey.pixel(x, y));
    return sum / (grey.width() * grey.height() * 255.0);
}

TEST(PinGridMarks, LevelFillAndDiffersMarkDifferInGrey)
{
    QPalette light;
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    const std::vector<std::pair<const char *, PlotColors>> schemes{
        {"print", PlotColors::print()},
        {"light palette", PlotColors::fromPalette(light)},
        {"dark palette", PlotColors::fromPalette(dark)}};
    for (const auto &[name, colors] : schemes) {
        SCOPED_TRACE(name);
        const double level = meanGrey(levelSwatch(colors), colors.background);
        const double differs = meanGrey(differsSwatch(colors), colors.background);
        // The gap must exceed a quarter of the full range from black to white, in whichever
        // direction, since which of the two is lighter may depend on the scheme.
        EXPECT_GT(std::abs(level - differs), 0.25) << level << " against " << differs;
        // The patterns must differ as well, so the marks do not rest on brightness alone.
        EXPECT_NE(differsSwatch(colors).pattern, levelSwatch(colors).pattern);
    }
}

} // namespace
} // namespace board_test_plots
