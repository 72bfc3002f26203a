/*
 * Draws each glyph once per subpixel phase and then serves it as a small block of pixels to copy.
 * GlyphTiles::tile looks up slot and phase, and on a miss draw() renders the glyph twice: white on
 * black to find the touched box, then in the real colours to take the pixels. copyTile and
 * fillPixels write into a caller's buffer, cut to its rectangle.
 */
#include "glyph_tiles.h"

#include <QGlyphRun>

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace acquisition {
namespace {

// The glyph drawn on a square of 4 em with the pen at (em + phase, 2 em).
QImage probe(const TileContext &c, quint32 glyph, int phase, int em, const QColor &background,
             const QColor &text)
{
    QImage image(4 * em, 4 * em, c.format);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHints(c.hints);
    painter.setPen(text);
    QGlyphRun run;
    run.setRawFont(c.font);
    run.setGlyphIndexes({glyph});
    // The phase becomes a fraction of a pixel: 16 gives 0.25.
    run.setPositions({QPointF(phase / 64.0, 0)});
    painter.drawGlyphRun(QPointF(em, 2 * em), run);
    return image;
}

// Pixels that differ from `background`: for white on black, every pixel of nonzero coverage.
QRect touched(const QImage &image, QRgb background)
{
    // The bounds start inside out, so the first differing pixel sets all four; right stays -1 if
    // there is none.
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (row[x] != background) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

// The margin of 4 over the font's pixel size, and the minimum of 16, set the room around the pen:
// pixel size 20 gives em_ 24 and a probe of 96 x 96.
GlyphTiles::GlyphTiles(TileContext context, int slotCount)
    : context_(std::move(context)), em_(std::max(16, int(context_.font.pixelSize()) + 4)),
      index_(std::size_t(slotCount) * kPhases)
{
    // Painting one pixel yields the background exactly as this format stores it, ready for raw
    // comparison and filling.
    QImage one(1, 1, context_.format);
    one.fill(context_.background);
    backgroundPixel_ = *reinterpret_cast<const QRgb *>(one.constBits());
}

GlyphTile GlyphTiles::draw(quint32 glyph, int phase) const
{
    const QImage coverage = probe(context_, glyph, phase, em_, Qt::black, Qt::white);
    // The corner pixel serves as the background value.
    const QRect box = touched(coverage, *reinterpret_cast<const QRgb *>(coverage.constScanLine(0)));
    // Ink on the outermost rows or columns may have been cut off, so such a tile is returned
    // unmeasured.
    const QRect inner(1, 1, coverage.width() - 2, coverage.height() - 2);
    GlyphTile tile;
    if (!box.isNull() && !inner.contains(box))
        return tile; // reaches the probe's edge
    tile.measured = true;
    // A blank glyph counts as measured with an empty box, and copyTile then writes nothing.
    if (box.isNull())
        return tile;
    const QImage drawn =
        probe(context_, glyph, phase, em_, context_.background, context_.text).copy(box);
    tile.pixels.reserve(std::size_t(box.width()) * std::size_t(box.height()));
    for (int y = 0; y < box.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
        tile.pixels.insert(tile.pixels.end(), row, row + box.width());
    }
    // Takes the probe's pen position off again: with em_ 24, a box starting at x 25 ends up at 1.
    tile.box = box.translated(-em_, -2 * em_);
    return tile;
}

const GlyphTile &GlyphTiles::tile(int slot, quint32 glyph, int phase)
{
    std::uint16_t &place = index_[std::size_t(slot) * kPhases + std::size_t(phase)];
    if (place == 0) {
        // Unmeasured tiles are stored too, so a failed glyph is not drawn again. The deque keeps
        // references handed out earlier valid as it grows.
        tiles_.push_back(draw(glyph, phase));
        place = std::uint16_t(tiles_.size());
    }
    return tiles_[place - 1u];
}

namespace {

// A few pixels: whole 16-byte moves, the last one overlapping, beat a call per row.
void copyFew(QRgb *to, const QRgb *from, int count)
{
    constexpr int kMove = 16 / sizeof(QRgb);
    if (count < kMove) {
        for (int x = 0; x < count; ++x)
            to[x] = from[x];
        return;
    }
    // For 6 pixels the loop moves 0 to 3 and the last move covers 2 to 5; for exactly 4 the loop
    // does nothing.
    for (int x = 0; x + kMove < count; x += kMove)
        std::memcpy(to + x, from + x, 16);
    std::memcpy(to + count - kMove, from + count - kMove, 16);
}

} // namespace

void copyTile(const GlyphTile &tile, const PixelTarget &target, QPoint at)
{
    const QRect placed = tile.box.translated(at);
    const QRect cut = placed & target.rect;
    if (cut.isEmpty())
        return;
    const qsizetype fromStride = placed.width();
    QRgb *to = target.pixels + cut.top() * target.stride + cut.left();
    // Skips the rows and columns cut off at the top and left. The step between source rows stays
    // the full box width, even when fewer pixels are copied.
    const QRgb *from =
        tile.pixels.data() + (cut.top() - placed.top()) * fromStride + (cut.left() - placed.left());
    for (int y = 0; y < cut.height(); ++y, to += target.stride, from += fromStride)
        copyFew(to, from, cut.width());
}

void fillPixelRun(QRgb *at, qsizetype count, QRgb pixel)
{
    // wchar_t is a 32-bit unit here, and the C library's wide fill uses the widest stores
    // the processor has: several times faster than a loop built for any x86-64.
    static_assert(sizeof(wchar_t) == sizeof(QRgb));
    if (count > 0)
        std::wmemset(reinterpret_cast<wchar_t *>(at), static_cast<wchar_t>(pixel),
                     std::size_t(count));
}

void fillPixels(const PixelTarget &target, const QRect &area, QRgb pixel)
{
    const QRect cut = area & target.rect;
    if (cut.isEmpty())
        return;
    QRgb *row = target.pixels + cut.top() * target.stride + cut.left();
    for (int y = 0; y < cut.height(); ++y, row += target.stride)
        fillPixelRun(row, cut.width(), pixel);
}

} // namespace acquisition
