#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include <optional>

class QPainter;

// Opaque 32-bit pictures shown by copying their pixels rather than drawing them: under X a
// painter's blit through a paint event's clip costs several times the copy.
namespace pixels {

// Copies the pixels `from` of `source` into `target` with their top-left at `at`, cut to both
// images. Both are 32-bit images whose pixels mean the same (RGB32 pixels are opaque
// premultiplied ones); a copy, not a blend.
void copy(QImage &target, QPoint at, const QImage &source, QRect from);

// Whether a format's pixels are 32-bit and mean the same when opaque: RGB32 and premultiplied.
bool opaque32(QImage::Format format);

// Draws the parts `region` (logical pixels) of `picture` at the same place with `painter`,
// scaled by the picture's device pixel ratio: where a plain copy cannot serve.
void draw(QPainter &painter, const QImage &picture, const QRegion &region);

// Sets the pixels of `area`, cut to the image, to `pixel`.
void fill(QImage &target, QRect area, QRgb pixel);

// Where a widget's painter puts its pixels, when copying an opaque picture of `format` there
// looks as drawing it would: a raster image at a whole-pixel offset, in a 32-bit format like
// the picture's, at one device pixel per pixel.
struct RasterTarget {
    QImage *image;
    QPoint shift;   // from the widget's coordinates to the image's
    QRegion region; // the part of the paint event's region the painter may touch, widget's
};
std::optional<RasterTarget> rasterTarget(QPainter &painter, const QRegion &region,
                                         QImage::Format format);

} // namespace pixels
