/*
 * Maps data values to device pixels through each axis's fraction along the frame, letting a NaN
 * through as NaN.
 */
#include "pixel_map.h"

#include <algorithm>
#include <cmath>

namespace board_test_plots {

double PixelMap::px(double value) const
{
    const double p = frame.left() + x.fraction(value) * frame.width();
    return std::isnan(p)
               ? p
               : std::clamp(p, frame.left() - frame.width(), frame.right() + frame.width());
}

double PixelMap::py(double value) const
{
    // Device y grows downwards, so fractions count up from the bottom: 0.25 of a frame from 0 to
    // 100 is 75.
    const double p = frame.bottom() - y.fraction(value) * frame.height();
    return std::isnan(p)
               ? p
               : std::clamp(p, frame.top() - frame.height(), frame.bottom() + frame.height());
}

} // namespace board_test_plots
