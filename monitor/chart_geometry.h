#pragma once

#include "bucket.h"

#include <QRect>
#include <QSize>

namespace monitor {

// Where the chart puts things, as pure functions so tests need not paint.
inline constexpr int kLabelWidth = 76; // channel name and volts scale, left of each strip
inline constexpr int kAxisHeight = 18; // device-time labels under the strips

inline QRect plotArea(QSize size)
{
    return QRect(kLabelWidth, 0, std::max(size.width() - kLabelWidth, 0),
                 std::max(size.height() - kAxisHeight, 0));
}

// The device-time axis under the plot, across the whole width.
inline QRect axisArea(QSize size)
{
    const int top = plotArea(size).height();
    return QRect(0, top, size.width(), size.height() - top);
}

// Strip `index` of `count`, across the whole width.
inline QRect stripRect(QSize size, int index, int count)
{
    const QRect plot = plotArea(size);
    const int h = count > 0 ? plot.height() / count : 0;
    return QRect(0, index * h, size.width(), h);
}

// The volts a strip spans: the window's extent with a margin, never empty.
struct VoltRange {
    double lo = -1;
    double hi = 1;
    bool operator==(const VoltRange &) const = default;
};

VoltRange voltRange(const Bucket &total);
// The pixel row of `volts` in a strip of `height` rows from `top`, clamped into it.
int rowOf(double volts, VoltRange range, int top, int height);

} // namespace monitor
