#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QRawFont>
#include <QRectF>

#include <array>
#include <limits>
#include <vector>

namespace acquisition {

// One line of text laid out with the pen's start at (0, 0) on the baseline.
struct LaidOutLine {
    // Glyphs of the font's own face on the baseline, when `simple`: the character each stands
    // for (its key into per-character caches), its glyph and its x.
    bool simple = true;
    std::vector<char16_t> characters;
    std::vector<quint32> glyphs;
    std::vector<double> x;
    QList<QGlyphRun> shaped; // otherwise
    QRectF ink;              // the glyphs' boxes from font metrics

    bool empty() const { return simple ? glyphs.empty() : shaped.isEmpty(); }
};

// Lays out one-line texts in a font with exactly the glyphs and positions the painter's own
// text layout gives them, without shaping every text anew: each printable ASCII character's
// glyph and the distance between each pair of neighbours are shaped once and reused. A text
// with anything else (other characters, a fallback font, a ligature) is shaped whole.
class LineGlyphs {
public:
    static constexpr char16_t kFirst = 0x20, kLast = 0x7E;
    static constexpr int kCount = kLast - kFirst + 1;

    // `font` as resolved for the device drawn on.
    explicit LineGlyphs(const QFont &font);

    const QFont &font() const { return font_; }
    const QRawFont &rawFont() const { return raw_; }
    // Lays out `text` into `out`, reusing its storage.
    void layout(const QString &text, LaidOutLine &out);
    // The glyph run of a simple line's glyphs `which` (all when empty).
    QGlyphRun run(const LaidOutLine &line, const std::vector<std::size_t> *which = nullptr) const;

private:
    struct Glyph {
        enum State : unsigned char { Unknown, Usable, Unusable } state = Unknown;
        quint32 index = 0;
        QRectF ink;
    };

    // The cached glyph of a printable ASCII character, measured on first use.
    const Glyph &glyph(char16_t c)
    {
        const Glyph &g = glyphs_[c - kFirst];
        return g.state == Glyph::Unknown ? measureGlyph(c) : g;
    }
    // The pen's advance from `a` to `b`; NaN when the pair must be shaped whole.
    double distance(char16_t a, char16_t b)
    {
        const double d = distances_[std::size_t(a - kFirst) * kCount + (b - kFirst)];
        return d == kUnknownDistance ? measureDistance(a, b) : d;
    }
    const Glyph &measureGlyph(char16_t c);
    double measureDistance(char16_t a, char16_t b);
    bool layoutSimply(const QString &text, LaidOutLine &out);
    QList<QGlyphRun> shape(const QString &text) const;

    static constexpr double kUnknownDistance = std::numeric_limits<double>::infinity();

    QFont font_;
    QRawFont raw_;
    std::array<Glyph, kCount> glyphs_{};
    std::vector<double> distances_; // kCount x kCount; infinity while unknown
};

} // namespace acquisition
