#pragma once

#include "glyph_tiles.h"

#include <QImage>
#include <QRect>

namespace acquisition {

// Writes every pixel of `area`, cut to the target: those of `picture` (in the target's
// format, its top-left at the area's) within `inked`, a rectangle of the picture, and
// `background` everywhere else. So a picture is read only where it may differ from the
// background.
void writeBand(const PixelTarget &to, const QRect &area, QRgb background, const QImage &picture,
               const QRect &inked);

// The bounds of the pixels of `area` (cut to the target) where the target differs from
// `source`: rows of pixels `stride` apart, the first one's first pixel at the area's top-left.
// A stride of 0 compares every row with the same one.
QRect differingPixels(const PixelTarget &to, const QRect &area, const QRgb *source,
                      qsizetype stride);

} // namespace acquisition
