/*
 * Works out where a second window opens: fits the wanted size to the area, measures the room on
 * both sides of the main window and takes the first side wide enough, narrowing the window to that
 * room if need be.
 */
#include "beside_placement.h"

#include "window_placement.h"

#include <algorithm>

namespace placement {

BesidePlace besideMainWindow(const std::optional<QRect> &main, const QRect &available, QSize wanted,
                             QSize minimum)
{
    // The area is applied last, so it wins over a minimum larger than itself.
    const QSize size = wanted.expandedTo(minimum).boundedTo(available.size());
    if (!main)
        return {Side::Over, QRect(available.topLeft(), size)};
    // On an area 1920 wide from 0, a main frame at x 100, 1000 wide, gives a start of 1108 and a
    // room of 812; a window wanting 900 with a minimum of 600 opens there 812 wide.
    const int rightStart = main->x() + main->width() + kGap;
    const int rightRoom = available.x() + available.width() - rightStart;
    const int leftEnd = main->x() - kGap;
    const int leftRoom = leftEnd - available.x();
    // At least 1, so that a zero minimum cannot choose a side without room.
    const int least = std::max(minimum.width(), 1);
    auto beside = [&](Side side, int room) {
        const int width = std::min(size.width(), room);
        const int x = side == Side::Right ? rightStart : leftEnd - width;
        const QSize sized(width, size.height());
        return BesidePlace{side,
                           QRect(startup::fittedPosition({x, main->y()}, sized, available), sized)};
    };
    if (rightRoom >= least)
        return beside(Side::Right, rightRoom);
    if (leftRoom >= least)
        return beside(Side::Left, leftRoom);
    return {Side::Over, QRect(startup::fittedPosition(main->topLeft(), size, available), size)};
}

} // namespace placement
