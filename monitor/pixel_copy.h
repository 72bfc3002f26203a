#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

namespace monitor {

// Copies the pixels `from` of `source` into `target` with their top-left at `at`, cut to both
// images. Both must be 32-bit images whose pixels mean the same (RGB32 pixels are opaque
// premultiplied ones); this is a copy, not a blend.
void copyPixels(QImage &target, QPoint at, const QImage &source, QRect from);

// Sets the pixels of `area`, cut to the image, to `pixel`.
void fillPixels(QImage &target, QRect area, QRgb pixel);

// Whether pixels of `source` can be copied into `target` and look as drawn.
bool copiesAsDrawn(const QImage &target, const QImage &source);

} // namespace monitor
