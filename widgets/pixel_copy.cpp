/*
 * Moves 32-bit pixels between images row by row, and draws with a QPainter where a raw copy will
 * not do. rasterTarget() tells which applies: a caller copies into the image it returns, or calls
 * draw() when it returns none.
 */
#include "pixel_copy.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace pixels {

void copy(QImage &target, QPoint at, const QImage &source, QRect from)
{
    from &= source.rect();
    const QRect to = QRect(at, from.size()) & target.rect();
    if (to.isEmpty())
        return;
    // What the target cuts off at the top or left is skipped in the source too: with at.x() = -3
    // and from.left() = 10, source column 13 lands in target column 0.
    from = QRect(from.topLeft() + (to.topLeft() - at), to.size());
    const std::size_t bytes = std::size_t(to.width()) * 4;
    for (int y = 0; y < to.height(); ++y)
        std::memcpy(target.scanLine(to.top() + y) + std::size_t(to.left()) * 4,
                    source.constScanLine(from.top() + y) + std::size_t(from.left()) * 4, bytes);
}

bool opaque32(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

void draw(QPainter &painter, const QImage &picture, const QRegion &region)
{
    const qreal ratio = picture.devicePixelRatio();
    // Logical rectangles times the ratio give picture pixels: at ratio 2, a 10 by 10 part at (5,
    // 5) is read as 20 by 20 at (10, 10).
    for (const QRect &r : region)
        painter.drawImage(r, picture,
                          QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio));
}

void fill(QImage &target, QRect area, QRgb pixel)
{
    area &= target.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(target.scanLine(y));
        // QRect's right() is the last column inside, so the end is one past it.
        std::fill(row + area.left(), row + area.right() + 1, pixel);
    }
}

std::optional<RasterTarget> rasterTarget(QPainter &painter, const QRegion &region,
                                         QImage::Format format)
{
    const QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice() ||
        engine->paintDevice()->devType() != QInternal::Image || !opaque32(format))
        return std::nullopt;
    auto *image = static_cast<QImage *>(engine->paintDevice());
    const QTransform &t = painter.deviceTransform();
    // Scaling, rotation or a fractional offset would need resampling, which a copy cannot do.
    if (!opaque32(image->format()) || image->devicePixelRatio() != 1 ||
        t.type() > QTransform::TxTranslate || t.dx() != qRound(t.dx()) || t.dy() != qRound(t.dy()))
        return std::nullopt;
    const QPoint shift(qRound(t.dx()), qRound(t.dy()));
    QRegion allowed = region;
    // The system clip is in the image's coordinates, so it is shifted back to the widget's; an
    // empty one means none is set.
    if (!engine->systemClip().isEmpty())
        allowed &= engine->systemClip().translated(-shift);
    return RasterTarget{image, shift, allowed};
}

} // namespace pixels
