#pragma once

#include <QRect>
#include <QSize>

#include <algorithm>
#include <cmath>

namespace viewer {

// Where the trace view puts things, as pure functions so tests need not paint.
inline constexpr int kLabelWidth = 92;   // channel name and volts scale, left of each strip
inline constexpr int kAxisHeight = 20;   // the time axis under the strips
inline constexpr int kMarkerHeight = 16; // marker flags and gap causes over the strips

inline QRect tracePlotArea(QSize size)
{
    return QRect(kLabelWidth, kMarkerHeight, std::max(size.width() - kLabelWidth, 1),
                 std::max(size.height() - kAxisHeight - kMarkerHeight, 1));
}

inline QRect traceStrip(QSize size, int index, int count)
{
    const QRect plot = tracePlotArea(size);
    const int h = count > 0 ? plot.height() / count : 0;
    return QRect(plot.left(), plot.top() + index * h, plot.width(), h);
}

// The pixel row of `volts` in a strip from `top` of `height` rows, clamped into it.
inline int traceRow(double volts, double lo, double hi, int top, int height)
{
    if (height <= 1 || !(hi > lo))
        return top + height / 2;
    const double f = (hi - volts) / (hi - lo);
    return top + std::clamp(int(std::lround(f * (height - 1))), 0, height - 1);
}

} // namespace viewer
