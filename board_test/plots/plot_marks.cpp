/*
 * Places and paints labelled vertical markers. placeMarkLabels drops marks outside the x axis,
 * sorts the rest by pixel and puts each label on the first row with room; paintMarks then draws
 * from that result.
 */
#include "plot_marks.h"

#include <algorithm>
#include <cmath>

namespace board_test_plots {

std::vector<MarkLabel> placeMarkLabels(const std::vector<PlotMark> &marks, const PixelMap &map,
                                       const QFontMetricsF &metrics, const PlotSizes &sizes)
{
    std::vector<std::pair<double, QString>> shown;
    for (const PlotMark &m : marks) {
        // Tested on the fraction, because px() would hold a mark far outside at a position beyond
        // the frame.
        const double f = map.x.fraction(m.x);
        if (std::isfinite(m.x) && f >= 0 && f <= 1)
            shown.emplace_back(map.px(m.x), m.label);
    }
    // Going left to right, a row needs only its last label's end remembered. Marks at the same
    // pixel keep their given order.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<double> rowEnds; // the right edge of the last label on each row
    std::vector<MarkLabel> placed;
    const QRectF &f = map.frame;
    for (const auto &[x, label] : shown) {
        const double w = metrics.horizontalAdvance(label) + sizes.gap / 2;
        // The inner max keeps the upper bound from falling below the lower one when a label is
        // wider than the frame, as std::clamp requires.
        const double left = std::clamp(x - w / 2, f.left(), std::max(f.left(), f.right() - w));
        std::size_t row = 0;
        // With a gap of 4 and a row ending at 50, a label starting at 51 moves down a row, while
        // one starting at 52 stays.
        while (row < rowEnds.size() && rowEnds[row] + sizes.gap / 2 > left)
            ++row;
        // No row had room, so a new one is opened; its 0 is replaced at once.
        if (row == rowEnds.size())
            rowEnds.push_back(0);
        rowEnds[row] = left + w;
        placed.push_back(
            {x, QRectF(left, f.top() + sizes.gap / 4 + double(row) * sizes.em, w, sizes.em),
             label});
    }
    return placed;
}

void paintMarks(QPainter &painter, const std::vector<PlotMark> &marks, const PixelMap &map,
                const QColor &line, const QColor &background, const PlotSizes &sizes)
{
    const QFontMetricsF metrics(painter.font(), painter.device());
    QPen dashed(line, sizes.line);
    dashed.setStyle(Qt::DashLine);
    const std::vector<MarkLabel> labels = placeMarkLabels(marks, map, metrics, sizes);
    // All lines come first, so that none crosses a label of another mark.
    for (const MarkLabel &m : labels) {
        painter.setPen(dashed);
        painter.drawLine(QPointF(m.x, map.frame.top()), QPointF(m.x, map.frame.bottom()));
    }
    // Labels over the lines and the curves, each on a patch of background to stay legible.
    for (const MarkLabel &m : labels) {
        painter.fillRect(m.box, background);
        painter.setPen(line);
        painter.drawText(m.box, Qt::AlignCenter, m.text);
    }
}

} // namespace board_test_plots
