#pragma once

#include "glyph_tiles.h"
#include "line_glyphs.h"

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QStringList>

#include <optional>
#include <vector>

class QPainter;

namespace acquisition {

// Draws the result lines as opaque 16-pixel bands with the text at x 10, then fills the rest
// of the panel; every pixel is painted once per draw. The pixels are exactly those of filling
// each band and drawing its text clipped to it. To get them cheaply it keeps, per row, the
// line's glyphs and a picture of the band until the line's text changes, and builds a changed
// band from glyph pictures drawn once (see GlyphTiles).
//
// It also tells which pixels of the panel differ from its previous drawing on the same image,
// from what it knows of the bands it changed, so that only those need to reach the screen.
class ResultPanelPainter {
public:
    // Returns the part of the panel where this drawing may differ from the previous one: the
    // changed parts of bands when both drew on the same image in the same way, else all.
    QRegion paint(QPainter &painter, const QStringList &lines, QSize size, const QFont &font,
                  const QColor &background, const QColor &text);

private:
    struct Row {
        QString text;
        LaidOutLine line;
        QImage band;          // the band's picture, kept for its allocation
        bool current = false; // the picture shows `text` in the current tile context
        QRect inked;          // where the picture may differ from the background
        // The characters the picture shows, one by one, and each one's pixels; empty when
        // the picture was not built glyph by glyph.
        std::vector<char16_t> placed;
        std::vector<QRect> boxes;
        // Whether the image drawn on last holds this picture in the row's band, where it
        // inked, and what of the picture changed since.
        bool written = false;
        QRect writtenInked;
        QRect dirty;
    };

    // The image drawn on and how: what a drawing must share with the previous one for the
    // pixels they differ in to be known.
    struct Target {
        qint64 image = -1; // the image's pixels, by serial number; -1 for none
        QSize imageSize;
        QImage::Format format = QImage::Format_Invalid;
        QPoint shift;
        QSize panel;
        bool operator==(const Target &) const = default;
    };

    void update(Row &row, const QString &text);
    std::optional<TileContext> tileContext(const QPainter &painter, const QColor &background,
                                           const QColor &text) const;
    QRegion paintBands(QPainter &painter, const QStringList &lines, QSize size, const QColor &text);
    void drawBand(Row &row, QSize size, QPoint pen);
    void measureGlyphs(const LaidOutLine &line, QPoint pen, const QRect &band, std::size_t from,
                       std::size_t to);
    std::size_t keptGlyphs(const Row &row, QPoint pen, int &from);
    QRect placeGlyphs(const LaidOutLine &line, QImage &band, QPoint pen, std::size_t first);
    void drawGlyphs(QImage &band, QPoint pen, const QList<QGlyphRun> &runs) const;
    void paintDirect(QPainter &painter, const LaidOutLine &line, const QRect &band, QPoint pen,
                     const QColor &background, QSize panel) const;

    std::optional<LineGlyphs> glyphs_;
    std::optional<GlyphTiles> tiles_;
    std::vector<Row> rows_;
    QFont font_; // as the panel gives it, and the device's resolution: what glyphs_ is for
    int dpi_ = 0;
    int ascent_ = 0;
    // Per band being drawn, kept for their allocations: each glyph's tile and pixels, the
    // glyphs to draw rather than copy.
    std::vector<const GlyphTile *> glyphTiles_;
    std::vector<QPoint> at_;
    std::vector<QRect> boxes_;
    std::vector<std::size_t> drawn_;
    std::vector<QRgb> backgroundRow_;
    std::vector<QRect> changed_;
    Target last_;
    bool redrawn_ = true; // everything is drawn anew: the previous drawing tells nothing
};

} // namespace acquisition
