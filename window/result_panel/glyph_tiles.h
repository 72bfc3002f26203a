#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QRect>

#include <cstdint>
#include <deque>
#include <vector>

namespace acquisition {

// What a glyph's pixels depend on besides the glyph and where it sits.
struct TileContext {
    QImage::Format format = QImage::Format_Invalid; // one of the 32-bit formats
    QColor background;
    QColor text;
    QRawFont font;
    QPainter::RenderHints hints;
    bool operator==(const TileContext &) const = default;
};

// One glyph drawn by QPainter over the background, cut to the pixels its coverage touches.
struct GlyphTile {
    bool measured = false; // false when the glyph's ink could not be measured
    // The touched pixels, as drawn over the background, row by row: kept in the tile itself
    // rather than in an image, as a band copies dozens of tiles and each is small.
    std::vector<QRgb> pixels;
    QRect box; // where they lie, relative to the whole pixel left of the pen and the baseline
};

// Glyph pictures drawn once per glyph and subpixel phase, to be copied instead of drawn: a
// glyph whose touched pixels no other glyph touches looks the same copied as drawn.
class GlyphTiles {
public:
    static constexpr int kPhases = 64; // subpixel phases, in 64ths of a pixel as Qt places glyphs

    // Glyphs are known by a dense key below `slotCount`, e.g. the character they stand for.
    GlyphTiles(TileContext context, int slotCount);

    const TileContext &context() const { return context_; }
    // The background as the context's format stores it.
    QRgb backgroundPixel() const { return backgroundPixel_; }
    // `phase` is the pen's distance right of a whole pixel, in 64ths.
    const GlyphTile &tile(int slot, quint32 glyph, int phase);

private:
    GlyphTile draw(quint32 glyph, int phase) const;

    TileContext context_;
    int em_;
    QRgb backgroundPixel_;
    std::vector<std::uint16_t> index_; // slot x phase: 1 + the tile's place, 0 before it is drawn
    std::deque<GlyphTile> tiles_;      // in the order they were first needed
};

// 32-bit pixels to copy into: `rect` is the image's rectangle, `stride` in pixels.
struct PixelTarget {
    QRgb *pixels;
    qsizetype stride;
    QRect rect;
};

// Copies a measured tile's pixels into the target with the tile's origin at `at`, cut to it.
void copyTile(const GlyphTile &tile, const PixelTarget &target, QPoint at);

// Sets `count` pixels from `at` to `pixel`.
void fillPixelRun(QRgb *at, qsizetype count, QRgb pixel);

// Sets the pixels of `area`, cut to the target, to `pixel`.
void fillPixels(const PixelTarget &target, const QRect &area, QRgb pixel);

} // namespace acquisition
