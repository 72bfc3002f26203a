#pragma once

#include "glyph_tiles.h"

#include <QImage>
#include <QRect>

namespace acquisition {

// Writes every pixel of `area`, cut to the target: those of `picture` (in the target's
// format, its top-left at the area's) within `inked`, a rectangle of the picture, and
// `background` everywhere else. So a picture is read only where it may differ from the
// background. `row` is scratch storage for one row of background pixels.
void writeBand(const PixelTarget &to, const QRect &area, QRgb background, const QImage &picture,
               const QRect &inked, std::vector<QRgb> &row);

} // namespace acquisition
