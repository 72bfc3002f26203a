#include "result_panel_painter.h"

#include "band_pixels.h"
#include "result_geometry.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace acquisition {
namespace {

// Glyph boxes from font metrics may miss a pixel of the rendering.
constexpr qreal kInkMargin = 2;

const GlyphTile kUnmeasured; // a glyph to draw, its pixels unknown

bool is32Bit(QImage::Format f)
{
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
           f == QImage::Format_ARGB32_Premultiplied;
}

bool wholePixels(const QTransform &t)
{
    return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) &&
           t.dy() == std::floor(t.dy());
}

// Where the painter's origin lies on its device, for a whole-pixel translation.
QPoint wholeShift(const QPainter &painter)
{
    const QTransform &t = painter.deviceTransform();
    return QPoint(int(t.dx()), int(t.dy()));
}

// The region of the non-empty rectangles, moved by `by`; drops the empty ones and moves the
// rest in place. Rectangles of bands that follow one another down the panel are already a
// region's own bands, which spares merging each one.
QRegion regionOf(std::vector<QRect> &rects, QPoint by)
{
    std::erase_if(rects, [](const QRect &r) { return r.isEmpty(); });
    const bool banded =
        std::adjacent_find(rects.begin(), rects.end(), [](const QRect &a, const QRect &b) {
            return b.top() <= a.bottom();
        }) == rects.end();
    QRegion region;
    if (banded) {
        for (QRect &r : rects)
            r.translate(by);
        region.setRects(rects.data(), int(rects.size()));
        return region;
    }
    for (const QRect &r : rects)
        region += r.translated(by);
    return region;
}

} // namespace

void ResultPanelPainter::update(Row &row, const QString &text)
{
    if (row.text == text && row.line.empty() == text.isEmpty())
        return;
    row.text = text;
    glyphs_->layout(text, row.line);
    row.current = false;
}

std::optional<TileContext> ResultPanelPainter::tileContext(const QPainter &painter,
                                                           const QColor &background,
                                                           const QColor &text) const
{
    // Copying pixels is the same as drawing only on a plain 32-bit raster image, at
    // whole-pixel offsets, over an opaque background, with nothing clipped.
    const QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice() ||
        engine->paintDevice()->devType() != QInternal::Image || !engine->systemClip().isEmpty())
        return std::nullopt;
    const auto *image = static_cast<const QImage *>(engine->paintDevice());
    if (!is32Bit(image->format()) || image->devicePixelRatio() != 1 ||
        !wholePixels(painter.deviceTransform()) || painter.opacity() != 1 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.hasClipping() || background.alpha() != 255 || !glyphs_->rawFont().isValid())
        return std::nullopt;
    return TileContext{image->format(), background, text, glyphs_->rawFont(),
                       painter.renderHints()};
}

void ResultPanelPainter::drawGlyphs(QImage &band, QPoint pen, const QList<QGlyphRun> &runs) const
{
    QPainter painter(&band);
    painter.setRenderHints(tiles_->context().hints);
    painter.setPen(tiles_->context().text);
    for (const QGlyphRun &run : runs)
        painter.drawGlyphRun(pen, run);
}

// Finds the tiles of glyphs [from, to) and the pixels they touch in the band; an unmeasured
// glyph may touch all of it.
void ResultPanelPainter::measureGlyphs(const LaidOutLine &line, QPoint pen, const QRect &band,
                                       std::size_t from, std::size_t to)
{
    const std::size_t count = line.glyphs.size();
    glyphTiles_.resize(count);
    at_.resize(count);
    boxes_.resize(count);
    for (std::size_t i = from; i < to; ++i) {
        const double x = pen.x() + line.x[i];
        const double whole = std::floor(x);
        const double phase = (x - whole) * GlyphTiles::kPhases;
        // Qt places glyphs in 64ths of a pixel; anything finer has no tile.
        const GlyphTile &tile =
            phase == std::floor(phase)
                ? tiles_->tile(line.characters[i] - LineGlyphs::kFirst, line.glyphs[i], int(phase))
                : kUnmeasured;
        at_[i] = QPoint(int(whole), pen.y());
        glyphTiles_[i] = &tile;
        boxes_[i] = !tile.measured ? band : tile.box.translated(at_[i]) & band;
    }
}

// How many leading glyphs of the band's picture stay as they are, and the column `from` which
// its pixels change: the glyphs before the first changed character, less any whose pixels
// reach into what changes. Measures the glyphs from there on.
std::size_t ResultPanelPainter::keptGlyphs(const Row &row, QPoint pen, int &from)
{
    const std::vector<char16_t> &now = row.line.characters;
    std::size_t same = 0;
    if (!row.placed.empty())
        while (same < row.placed.size() && same < now.size() && row.placed[same] == now[same])
            ++same;
    measureGlyphs(row.line, pen, row.band.rect(), same, now.size());
    from = 0;
    if (row.placed.empty())
        return 0; // nothing known of the picture's pixels glyph by glyph
    from = std::numeric_limits<int>::max();
    for (std::size_t i = same; i < row.boxes.size(); ++i)
        if (!row.boxes[i].isEmpty())
            from = std::min(from, row.boxes[i].left());
    for (std::size_t i = same; i < now.size(); ++i)
        if (!boxes_[i].isEmpty())
            from = std::min(from, boxes_[i].left());
    std::size_t kept = same;
    for (std::size_t i = same; i-- > 0;)
        if (!row.boxes[i].isEmpty() && row.boxes[i].right() >= from) {
            kept = i;
            from = std::min(from, row.boxes[i].left());
        }
    // The same characters at the same places: their tiles and pixels are the old ones.
    measureGlyphs(row.line, pen, row.band.rect(), kept, same);
    return kept;
}

// Places glyphs `first` on, over a background that no earlier glyph reaches into. A glyph
// whose pixels no earlier glyph touched is copied from its tile: that is what drawing it over
// the bare background gives. The others are drawn afterwards, in order, over what is there;
// a copied glyph is never over an earlier one, so the order is the drawing's. Returns the
// bounds of the placed glyphs' pixels.
QRect ResultPanelPainter::placeGlyphs(const LaidOutLine &line, QImage &band, QPoint pen,
                                      std::size_t first)
{
    const PixelTarget target{reinterpret_cast<QRgb *>(band.bits()), band.bytesPerLine() / 4,
                             band.rect()};
    drawn_.clear();
    QRect inked;
    int reach = std::numeric_limits<int>::min(); // right edge of the earlier glyphs' pixels
    for (std::size_t i = first; i < line.glyphs.size(); ++i) {
        const QRect &box = boxes_[i];
        if (box.isEmpty())
            continue; // no ink
        const bool alone =
            glyphTiles_[i]->measured &&
            (box.left() > reach || std::none_of(boxes_.begin() + std::ptrdiff_t(first),
                                                boxes_.begin() + std::ptrdiff_t(i),
                                                [&](const QRect &r) { return r.intersects(box); }));
        if (alone)
            copyTile(*glyphTiles_[i], target, at_[i]);
        else
            drawn_.push_back(i);
        reach = std::max(reach, box.right());
        inked |= box;
    }
    if (!drawn_.empty())
        drawGlyphs(band, pen, {glyphs_->run(line, &drawn_)});
    return inked;
}

void ResultPanelPainter::drawBand(Row &row, QSize size, QPoint pen)
{
    if (row.band.size() != size || row.band.format() != tiles_->context().format) {
        row.band = QImage(size, tiles_->context().format);
        row.inked = row.band.rect();
        row.placed.clear();
        row.boxes.clear();
        row.dirty = row.band.rect();
    }
    const PixelTarget target{reinterpret_cast<QRgb *>(row.band.bits()), row.band.bytesPerLine() / 4,
                             row.band.rect()};
    if (!row.line.simple) {
        fillPixels(target, row.inked, tiles_->backgroundPixel());
        drawGlyphs(row.band, pen, row.line.shaped);
        row.inked = row.band.rect();
        row.placed.clear();
        row.boxes.clear();
        row.dirty = row.band.rect();
        return;
    }
    int from = 0;
    const std::size_t kept = keptGlyphs(row, pen, from);
    // Only what the replaced glyphs inked needs clearing.
    const QRect changed =
        row.inked & QRect(QPoint(from, 0), QPoint(size.width() - 1, size.height() - 1));
    fillPixels(target, changed, tiles_->backgroundPixel());
    const QRect stays = row.inked & QRect(0, 0, from, size.height());
    const QRect placed = placeGlyphs(row.line, row.band, pen, kept);
    row.inked = stays | placed;
    row.dirty |= changed | placed;
    row.placed = row.line.characters;
    row.boxes.resize(boxes_.size());
    std::copy(boxes_.begin() + std::ptrdiff_t(kept), boxes_.end(),
              row.boxes.begin() + std::ptrdiff_t(kept));
}

void ResultPanelPainter::paintDirect(QPainter &painter, const LaidOutLine &line, const QRect &band,
                                     QPoint pen, const QColor &background, QSize panel) const
{
    // Ink below the band is covered by the bands and the fill that follow, so the clip only
    // matters for ink above the band or beside the panel.
    const QRectF ink = line.ink.translated(pen);
    const bool clip =
        !line.empty() && (ink.top() < band.top() + kInkMargin || ink.left() < kInkMargin ||
                          ink.right() > panel.width() - kInkMargin);
    if (clip)
        painter.setClipRect(band);
    painter.fillRect(band, background);
    if (!line.simple) {
        for (const QGlyphRun &run : line.shaped)
            painter.drawGlyphRun(pen, run);
    } else if (!line.glyphs.empty()) {
        painter.drawGlyphRun(pen, glyphs_->run(line));
    }
    if (clip)
        painter.setClipping(false);
}

QRegion ResultPanelPainter::paint(QPainter &painter, const QStringList &lines, QSize size,
                                  const QFont &font, const QColor &background, const QColor &text)
{
    // Laid out as the painter would lay it out on this device: a point size depends on its
    // resolution.
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 0;
    if (!glyphs_ || font != font_ || dpi != dpi_) {
        const QFont deviceFont = painter.device() ? QFont(font, painter.device()) : font;
        glyphs_.emplace(deviceFont);
        rows_.clear();
        redrawn_ = true;
        ascent_ = QFontMetrics(deviceFont).ascent();
        font_ = font;
        dpi_ = dpi;
    }
    const std::optional<TileContext> context = tileContext(painter, background, text);
    if (context && (!tiles_ || tiles_->context() != *context)) {
        tiles_.emplace(*context, LineGlyphs::kCount);
        redrawn_ = true;
        for (Row &row : rows_) {
            row.current = false;
            row.inked = row.band.rect();
            row.placed.clear();
            row.boxes.clear();
        }
    }
    if (rows_.size() < std::size_t(lines.size()))
        rows_.resize(std::size_t(lines.size()));
    if (context)
        return paintBands(painter, lines, size, text);
    last_ = Target{};
    painter.setPen(text);
    for (int i = 0; i < lines.size(); ++i) {
        const QRect band = bandRect(i, size.width()) & QRect(QPoint(0, 0), size);
        if (band.isEmpty())
            break; // below the panel: nothing of it could show
        Row &row = rows_[std::size_t(i)];
        update(row, lines[i]);
        paintDirect(painter, row.line, band, textOrigin(i) + QPoint(0, ascent_), background, size);
    }
    painter.fillRect(fillBelow(int(lines.size()), size), background);
    return QRegion(QRect(QPoint(0, 0), size));
}

// Writes the bands' pictures and the fill below straight into the painter's image and
// returns where they differ from the previous drawing.
QRegion ResultPanelPainter::paintBands(QPainter &painter, const QStringList &lines, QSize size,
                                       const QColor &text)
{
    painter.setPen(text);
    auto *image = static_cast<QImage *>(painter.paintEngine()->paintDevice());
    const QPoint shift = wholeShift(painter);
    const Target target{image->cacheKey() >> 32, image->size(), image->format(), shift, size};
    const bool follows = target == last_ && !redrawn_;
    last_ = target;
    redrawn_ = false;
    const PixelTarget pixels{reinterpret_cast<QRgb *>(image->bits()),
                             image->bytesPerLine() / qsizetype(sizeof(QRgb)), image->rect()};
    const QRgb background = tiles_->backgroundPixel();
    const QRect panel(QPoint(0, 0), size);
    if (backgroundRow_.size() < std::size_t(size.width()) || backgroundRow_.front() != background)
        backgroundRow_.assign(std::size_t(size.width()), background);
    changed_.clear();
    std::size_t i = 0;
    for (; i < std::size_t(lines.size()); ++i) {
        const QRect band = bandRect(int(i), size.width()) & panel;
        if (band.isEmpty())
            break; // below the panel: nothing of it could show
        Row &row = rows_[i];
        update(row, lines[int(i)]);
        const QPoint pen = textOrigin(int(i)) + QPoint(0, ascent_);
        if (!row.current || row.band.size() != band.size())
            drawBand(row, band.size(), pen - band.topLeft());
        row.current = true;
        // Before, the band held this picture as it was, or the background.
        const QRect was = (row.written ? row.dirty : row.inked) & row.band.rect();
        if (follows && !was.isEmpty()) {
            const auto *from =
                reinterpret_cast<const QRgb *>(row.band.constScanLine(was.top())) + was.left();
            changed_.push_back(differingPixels(pixels, was.translated(band.topLeft() + shift), from,
                                               row.band.bytesPerLine() / 4));
        }
        writeBand(pixels, band.translated(shift), background, row.band, row.inked);
        row.written = true;
        row.writtenInked = row.inked;
        row.dirty = QRect();
    }
    const QRect below = fillBelow(int(i), size);
    // Bands of the previous drawing that the fill covers now.
    for (std::size_t j = i; j < rows_.size(); ++j) {
        Row &row = rows_[j];
        const QRect was =
            row.writtenInked.translated(bandRect(int(j), size.width()).topLeft()) & below;
        if (follows && row.written && !was.isEmpty())
            changed_.push_back(
                differingPixels(pixels, was.translated(shift), backgroundRow_.data(), 0));
        row.written = false;
    }
    writeBand(pixels, below.translated(shift), background, QImage(), QRect());
    if (!follows)
        return QRegion(panel);
    return regionOf(changed_, -shift);
}

} // namespace acquisition
