#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace startup {

// Where a window of `size` designed to open at `designed` goes on a screen whose free area is
// `available`: at `designed` where it fits; otherwise moved, axis by axis, just far enough to
// show as much of it as the area holds, its top-left corner always inside the area.
QPoint fittedPosition(QPoint designed, QSize size, const QRect &available);

} // namespace startup
