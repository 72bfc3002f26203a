/*
 * Lays out a line by adding up cached distances between neighbouring glyphs, and falls back to
 * Qt's text layout when that cannot be exact. layout() tries layoutSimply first, which fills the
 * glyph and distance caches as characters and pairs turn up. Each measurement goes through shape()
 * and is accepted only if it used the font's own face. run() turns a simple line back into a glyph
 * run for drawing.
 */
#include "line_glyphs.h"

#include <QTextLayout>

#include <cmath>
#include <limits>

namespace acquisition {
namespace {

// NaN differs from the infinity that marks an unknown pair, so a pair found unusable is not shaped
// again.
constexpr double kUnusable = std::numeric_limits<double>::quiet_NaN();

QRectF inkOf(const QList<QGlyphRun> &runs)
{
    QRectF ink;
    for (const QGlyphRun &run : runs)
        ink |= run.boundingRect();
    return ink;
}

} // namespace

LineGlyphs::LineGlyphs(const QFont &font)
    : font_(font), distances_(std::size_t(kCount) * kCount, kUnknownDistance)
{
    // The face used for "0" becomes the reference for the later checks. If shaping it does not
    // give exactly one run, raw_ stays invalid and every text is shaped whole.
    const QList<QGlyphRun> runs = shape(QStringLiteral("0"));
    if (runs.size() == 1)
        raw_ = runs[0].rawFont();
}

QList<QGlyphRun> LineGlyphs::shape(const QString &text) const
{
    QTextLayout layout(text, font_);
    layout.setCacheEnabled(false);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    QList<QGlyphRun> runs = layout.glyphRuns();
    // Put the pen's start at (0, 0) on the baseline, as QPainter::drawText(QPointF) has it.
    const QPointF shift(0, -line.ascent());
    for (QGlyphRun &run : runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF &p : positions)
            p += shift;
        run.setPositions(positions);
    }
    return runs;
}

const LineGlyphs::Glyph &LineGlyphs::measureGlyph(char16_t c)
{
    Glyph &g = glyphs_[c - kFirst];
    // Set before the checks, so a character that fails them is remembered as unusable.
    g.state = Glyph::Unusable;
    const QList<QGlyphRun> runs = shape(QString(QChar(c)));
    if (runs.size() == 1 && runs[0].rawFont() == raw_ && runs[0].glyphIndexes().size() == 1 &&
        runs[0].positions()[0] == QPointF(0, 0)) {
        g.index = runs[0].glyphIndexes()[0];
        g.ink = raw_.boundingRect(g.index);
        g.state = Glyph::Usable;
    }
    return g;
}

double LineGlyphs::measureDistance(char16_t a, char16_t b)
{
    // One row per left character: for "AB" the place is 33 * 95 + 34 = 3169.
    double &d = distances_[std::size_t(a - kFirst) * kCount + (b - kFirst)];
    d = kUnusable;
    const QList<QGlyphRun> runs = shape(QString(QChar(a)) + QChar(b));
    if (runs.size() != 1 || runs[0].rawFont() != raw_)
        return d;
    const QList<quint32> indexes = runs[0].glyphIndexes();
    const QList<QPointF> positions = runs[0].positions();
    // Two glyphs, the characters' own, side by side on the baseline: no ligature or mark.
    if (indexes == QList<quint32>{glyph(a).index, glyph(b).index} &&
        positions[0] == QPointF(0, 0) && positions[1].y() == 0)
        d = positions[1].x();
    return d;
}

// Lays out from the cached glyphs and distances; false when the text needs shaping.
bool LineGlyphs::layoutSimply(const QString &text, LaidOutLine &out)
{
    if (!raw_.isValid())
        return false;
    double x = 0, left = 0, top = 0, right = 0, bottom = 0;
    bool inked = false;
    char16_t previous = 0;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c < kFirst || c > kLast)
            return false;
        const Glyph &g = glyph(c);
        if (g.state != Glyph::Usable)
            return false;
        // Each position is the sum of the distances before it: 7 and then 6.5 put three glyphs at
        // 0, 7 and 13.5.
        if (previous) {
            const double d = distance(previous, c);
            if (std::isnan(d))
                return false;
            x += d;
        }
        previous = c;
        out.characters.push_back(c);
        out.glyphs.push_back(g.index);
        out.x.push_back(x);
        // A glyph without ink, such as a space, still takes its place in the line but does not
        // widen the ink box.
        if (g.ink.isNull())
            continue;
        // The first inked glyph sets the bounds outright; comparing with the initial 0 would
        // stretch the box back to the pen's start.
        left = inked ? std::min(left, x + g.ink.left()) : x + g.ink.left();
        right = inked ? std::max(right, x + g.ink.right()) : x + g.ink.right();
        top = inked ? std::min(top, g.ink.top()) : g.ink.top();
        bottom = inked ? std::max(bottom, g.ink.bottom()) : g.ink.bottom();
        inked = true;
    }
    out.ink = inked ? QRectF(QPointF(left, top), QPointF(right, bottom)) : QRectF();
    return true;
}

void LineGlyphs::layout(const QString &text, LaidOutLine &out)
{
    out.characters.clear();
    out.glyphs.clear();
    out.x.clear();
    out.shaped.clear();
    out.simple = layoutSimply(text, out);
    if (out.simple)
        return;
    // Drops what layoutSimply had added before it gave up, so that a shaped line carries no stray
    // glyphs.
    out.characters.clear();
    out.glyphs.clear();
    out.x.clear();
    out.shaped = shape(text);
    out.ink = inkOf(out.shaped);
}

// A null `which` takes the whole line, while an empty vector gives a run without glyphs. Only
// simple lines have glyphs here; a shaped one keeps its runs in `shaped`.
QGlyphRun LineGlyphs::run(const LaidOutLine &line, const std::vector<std::size_t> *which) const
{
    QList<quint32> indexes;
    QList<QPointF> positions;
    auto add = [&](std::size_t i) {
        indexes.append(line.glyphs[i]);
        positions.append(QPointF(line.x[i], 0));
    };
    if (which)
        for (std::size_t i : *which)
            add(i);
    else
        for (std::size_t i = 0; i < line.glyphs.size(); ++i)
            add(i);
    QGlyphRun run;
    run.setRawFont(raw_);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    return run;
}

} // namespace acquisition
