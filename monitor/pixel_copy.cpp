/*
 * Copies and fills rectangles of 32-bit pixels directly in image memory, clipping before any row
 * is touched. copyPixels does not look at formats; copiesAsDrawn tells whether a pair of images
 * qualifies.
 */
#include "pixel_copy.h"

#include <algorithm>
#include <cstring>

namespace monitor {

void copyPixels(QImage &target, QPoint at, const QImage &source, QRect from)
{
    from &= source.rect();
    QRect to = QRect(at, from.size()) & target.rect();
    if (to.isEmpty())
        return;
    // Whatever the target's edge cuts off is skipped in the source too: with at.x() -3 and a
    // source left of 10, copying starts at target column 0 and source column 13.
    from = QRect(from.topLeft() + (to.topLeft() - at), to.size());
    const std::size_t bytes = std::size_t(to.width()) * 4;
    for (int y = 0; y < to.height(); ++y)
        std::memcpy(target.scanLine(to.top() + y) + std::size_t(to.left()) * 4,
                    source.constScanLine(from.top() + y) + std::size_t(from.left()) * 4, bytes);
}

void fillPixels(QImage &target, QRect area, QRgb pixel)
{
    area &= target.rect();
    // QRect's bottom and right are inclusive, hence <= here and + 1 below. Without overlap the
    // bottom lies above the top and the loop does not run.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(target.scanLine(y));
        std::fill(row + area.left(), row + area.right() + 1, pixel);
    }
}

bool copiesAsDrawn(const QImage &target, const QImage &source)
{
    auto opaque32 = [](QImage::Format f) {
        return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32_Premultiplied;
    };
    // An opaque source replaces what is under it, so copying equals drawing, provided that equal
    // pixel ratios map one source pixel to one target pixel.
    return source.format() == QImage::Format_RGB32 && opaque32(target.format()) &&
           target.devicePixelRatio() == source.devicePixelRatio();
}

} // namespace monitor
