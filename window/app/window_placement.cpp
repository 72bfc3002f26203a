/*
 * Fits a window into a free area by clamping each axis separately.
 */
#include "window_placement.h"

#include <algorithm>

namespace startup {
namespace {

int fitted(int designed, int length, int start, int extent)
{
    // With start 0 and extent 1000, length 1200 gives 0, not -200, so clamp's bounds stay in
    // order.
    const int lastStart = std::max(start, start + extent - length);
    return std::clamp(designed, start, lastStart);
}

} // namespace

QPoint fittedPosition(QPoint designed, QSize size, const QRect &available)
{
    return {fitted(designed.x(), size.width(), available.x(), available.width()),
            fitted(designed.y(), size.height(), available.y(), available.height())};
}

} // namespace startup
