#pragma once

#include <QRect>
#include <QSize>

#include <optional>

namespace placement {

enum class Side { Right, Left, Over };

struct BesidePlace {
    Side side;
    // Inside the available area. Over the main window only its size is meant: the window
    // manager chooses where.
    QRect frame;
};

// The gap between the main window's frame and one opened beside it.
constexpr int kGap = 8;

// Where a window whose frame wants `wanted` and needs at least `minimum` opens beside the main
// window's frame `main` on the `available` area: right of it where the room there holds the
// minimum width, else left of it, else over it; never larger than the area, its top level
// with the main window's where the area allows. Without `main` (a Wayland compositor tells no
// client where its windows are) it opens over it.
BesidePlace besideMainWindow(const std::optional<QRect> &main, const QRect &available, QSize wanted,
                             QSize minimum);

} // namespace placement
