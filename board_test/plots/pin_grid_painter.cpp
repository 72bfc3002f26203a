/*
 * Draws port levels as a grid of kPortPins rows, comparing two curves bit by bit: series[0] holds
 * the bytes written, series[1] those read back, and one index into both is one column. Samples
 * pass through levels(), so a value that is no byte is handled as missing instead of being cut
 * down to wrong bits. paintPinGrid fills a Grid once, then paints the cells, the lines and column
 * labels, and last the row labels from it. differingPins decides both which row labels are bold
 * and whether the legend explains the differs mark, so the two agree.
 */
#include "pin_grid_painter.h"

#include <QFontMetricsF>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <optional>

namespace board_test_plots {
namespace {

// A level as a byte, or nothing for a value that is not one.
std::optional<int> levels(const std::vector<double> &values, std::size_t i)
{
    // The range is tested before the cast, because converting a NaN or a double too large for int
    // is undefined. An index past the end counts as missing too.
    if (i >= values.size() || !std::isfinite(values[i]) || values[i] < 0 || values[i] > 255)
        return std::nullopt;
    // The fraction is dropped: 254.9 becomes 254, while 255.5 was already refused above.
    return int(values[i]);
}

// Pin 0 is the lowest bit: of 0xA5 (1010 0101) pins 0, 2, 5 and 7 are high.
bool bit(int byte, int pin)
{
    return (byte >> pin) & 1;
}

QString hex(int byte)
{
    // Padded to two digits, so 10 gives "0A" and the labels have the same number of characters.
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

// Every how many columns a pattern is labelled, so that the labels do not touch.
std::size_t labelEvery(double columnWidth, const QFontMetricsF &metrics, const PlotSizes &sizes)
{
    // "FF" stands for the width of a label. With 20 pixels needed and columns 6 wide, 20 / 6
    // rounds up to 4, so every fourth column is labelled.
    const double needed = metrics.horizontalAdvance(QStringLiteral("FF")) + sizes.gap;
    // Written as a negation so that a NaN width is caught along with zero; neither may reach the
    // division.
    if (!(columnWidth > 0))
        return 1;
    return std::max<std::size_t>(1, std::size_t(std::ceil(needed / columnWidth)));
}

// The geometry the paint steps share. Pin 0 is the top row and column 0 the leftmost, and cells
// fill the frame without gaps.
struct Grid {
    QRectF frame;
    std::size_t columns = 0;
    double rowHeight = 0;
    double columnWidth = 0;

    QRectF cell(int pin, std::size_t column) const
    {
        return {frame.left() + double(column) * columnWidth, frame.top() + pin * rowHeight,
                columnWidth, rowHeight};
    }
};

void paintRowLabels(QPainter &p, const Grid &g, const std::vector<int> &differing,
                    const PlotColors &colors, const PlotSizes &sizes)
{
    for (int pin = 0; pin < kPortPins; ++pin) {
        const bool bad = std::find(differing.begin(), differing.end(), pin) != differing.end();
        QFont font = p.font();
        font.setBold(bad);
        p.save();
        p.setFont(font);
        p.setPen(bad ? colors.fault : colors.text);
        // A strip four em wide that ends one gap left of the frame. paintPinGrid keeps em * 4 +
        // gap free there, so change both together.
        const QRectF row(g.frame.left() - sizes.gap - sizes.em * 4, g.cell(pin, 0).top(),
                         sizes.em * 4, g.rowHeight);
        p.drawText(row, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("pin %1").arg(pin));
        p.restore();
    }
}

// Reads both curves without checking them: paintPinGrid gets here only with at least one column,
// which needs two series with curves.
void paintCells(QPainter &p, const Grid &g, const Plot &plot, const PlotColors &colors,
                const PlotSizes &sizes)
{
    const Swatch high = levelSwatch(colors);
    const Swatch differs = differsSwatch(colors);
    const double inset = g.rowHeight * 0.25; // a row's trace keeps clear of the next row's

    for (int pin = 0; pin < kPortPins; ++pin) {
        QPainterPath path;
        // Whether the trace reached the previous column, and so whether this one continues it or
        // starts afresh.
        bool on = false;
        for (std::size_t c = 0; c < g.columns; ++c) {
            const auto written = levels(plot.series[0].curve->y, c);
            const auto read = levels(plot.series[1].curve->y, c);
            const QRectF cell = g.cell(pin, c);
            // Nothing was read here, so the trace breaks; drawing on would join the neighbours
            // with a level that was not measured.
            if (!read) {
                on = false;
                continue;
            }
            const bool isHigh = bit(*read, pin);
            // With a row 20 high the inset is 5: a high level runs 5 below the row's top, a low
            // one 15 below it.
            const double y = isHigh ? cell.top() + inset : cell.bottom() - inset;
            if (isHigh)
                paintSwatch(
                    p,
                    QRectF(QPointF(cell.left(), y), QPointF(cell.right(), cell.bottom() - inset)),
                    high);
            // A missing written value counts as a difference, since there is nothing the level
            // read could match.
            if (!written || bit(*written, pin) != isHigh)
                paintSwatch(p, cell.adjusted(sizes.line, sizes.line, -sizes.line, -sizes.line),
                            differs);
            // When the level changes, this line to the cell's left edge draws the vertical step;
            // after a gap it only moves there.
            on ? path.lineTo(cell.left(), y) : path.moveTo(cell.left(), y);
            path.lineTo(cell.right(), y);
            on = true;
        }
        // Stroked once the row's fills are done, so that they do not cover the trace.
        p.setPen(QPen(colors.level, sizes.line * 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
}

void paintColumnsAndFrame(QPainter &p, const Grid &g, const Plot &plot, const PlotColors &colors,
                          const PlotSizes &sizes)
{
    const QFontMetricsF metrics(p.font(), p.device());
    p.setPen(QPen(colors.grid, sizes.line * 0.7));
    // Starts at pin 1, as the top edge of pin 0 is the frame itself.
    for (int pin = 1; pin < kPortPins; ++pin)
        p.drawLine(QPointF(g.frame.left(), g.cell(pin, 0).top()),
                   QPointF(g.frame.right(), g.cell(pin, 0).top()));
    const std::size_t every = labelEvery(g.columnWidth, metrics, sizes);
    for (std::size_t c = 0; c < g.columns; ++c) {
        const QRectF cell = g.cell(kPortPins - 1, c);
        if (c > 0) {
            p.setPen(QPen(colors.grid, sizes.line * 0.7));
            p.drawLine(QPointF(cell.left(), g.frame.top()), QPointF(cell.left(), g.frame.bottom()));
        }
        // The column's line is already drawn, so a skipped or missing pattern costs only its
        // label.
        const auto written = levels(plot.series[0].curve->y, c);
        if (c % every != 0 || !written)
            continue;
        p.setPen(colors.text);
        // A label may be wider than its column, so its box is widened about the column's centre
        // instead of cutting the digits.
        const double w = std::max(cell.width(), metrics.horizontalAdvance(hex(*written)) + 1);
        p.drawText(QRectF(cell.center().x() - w / 2, g.frame.bottom() + sizes.gap / 4, w, sizes.em),
                   Qt::AlignCenter, hex(*written));
    }
    // Drawn after the grid lines, so that the frame covers their ends.
    p.setPen(QPen(colors.axes, sizes.line));
    p.setBrush(Qt::NoBrush);
    p.drawRect(g.frame);
    p.setPen(colors.text);
    p.drawText(QRectF(g.frame.left(), g.frame.bottom() + sizes.em + sizes.gap / 4, g.frame.width(),
                      sizes.em),
               Qt::AlignCenter, metrics.elidedText(plot.xLabel, Qt::ElideRight, g.frame.width()));
}

} // namespace

// Compares only the indexes both curves have. Where either value is no byte, every pin counts as
// differing. Written 0x0F and read 0x0B gives {2}.
std::vector<int> differingPins(const board_test::Curve &written, const board_test::Curve &read)
{
    std::vector<int> pins;
    for (int pin = 0; pin < kPortPins; ++pin) {
        for (std::size_t i = 0; i < std::min(written.y.size(), read.y.size()); ++i) {
            const auto w = levels(written.y, i), r = levels(read.y, i);
            if (!w || !r || bit(*w, pin) != bit(*r, pin)) {
                pins.push_back(pin);
                // One difference is enough: going on would list the pin again.
                break;
            }
        }
    }
    return pins;
}

std::vector<LegendEntry> pinGridLegend(const Plot &plot, const PlotColors &colors)
{
    std::vector<LegendEntry> legend{
        {CurveStyle::Steps, colors.level, QStringLiteral("level read")},
        {CurveStyle::Bars, colors.level, QStringLiteral("high"), levelSwatch(colors)}};
    // Checked before the curves are dereferenced below; a plot without both simply gets no differs
    // entry.
    const bool both = plot.series.size() >= 2 && plot.series[0].curve && plot.series[1].curve;
    if (both && !differingPins(*plot.series[0].curve, *plot.series[1].curve).empty())
        legend.push_back({CurveStyle::Bars, colors.fault, QStringLiteral("differs from written"),
                          differsSwatch(colors)});
    return legend;
}

void paintPinGrid(QPainter &painter, const QRectF &body, const Plot &plot, const PlotColors &colors,
                  const PlotSizes &sizes)
{
    Grid g;
    const bool both = plot.series.size() >= 2 && plot.series[0].curve && plot.series[1].curve;
    // The shorter curve sets the columns, so each column has an entry in both.
    g.columns = both ? std::min(plot.series[0].curve->y.size(), plot.series[1].curve->y.size()) : 0;
    // Room on the left for the row labels and below for two lines, the patterns and the axis name.
    g.frame = QRectF(QPointF(body.left() + sizes.em * 4 + sizes.gap, body.top() + sizes.gap / 2),
                     QPointF(body.right() - sizes.gap, body.bottom() - sizes.em * 2 - sizes.gap));
    // Must come before the divisions and before the curves are used: zero columns also stands for
    // a missing curve. A body smaller than the margins gives a negative size, which is caught here
    // too.
    if (g.columns == 0 || g.frame.width() < sizes.em || g.frame.height() < sizes.em) {
        painter.setPen(colors.text);
        painter.drawText(body, Qt::AlignCenter, QStringLiteral("no data"));
        return;
    }
    g.rowHeight = g.frame.height() / kPortPins;
    g.columnWidth = g.frame.width() / double(g.columns);
    paintCells(painter, g, plot, colors, sizes);
    paintColumnsAndFrame(painter, g, plot, colors, sizes);
    paintRowLabels(painter, g, differingPins(*plot.series[0].curve, *plot.series[1].curve), colors,
                   sizes);
}

} // namespace board_test_plots
