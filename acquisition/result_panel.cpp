// Draws the result lines, one opaque 16-pixel band per line.
#include "main_window.h"
#include "paint_box.h"
#include "result_geometry.h"

#include <QPainter>

// Paints the panel from S.ResultLines, clipping to each band so that a line's text cannot spill
// into its neighbours. drawText takes a baseline, hence the added ascent. Clipping must end before
// the last fill, which lies outside the final band.
void TForm1::ResultPaintPaint(QPainter &painter)
{
    using namespace acquisition;
    const QSize size = ResultPaint->size();
    const QPalette &palette = ResultPaint->palette();
    const QColor background = palette.color(QPalette::Base);
    painter.setFont(ResultPaint->font());
    painter.setPen(palette.color(QPalette::Text));
    const int ascent = painter.fontMetrics().ascent();
    for (int i = 0; i < S.ResultLines.size(); ++i) {
        const QRect band = bandRect(i, size.width());
        painter.setClipRect(band);
        painter.fillRect(band, background);
        painter.drawText(textOrigin(i) + QPoint(0, ascent), S.ResultLines[i]);
    }
    painter.setClipping(false);
    painter.fillRect(fillBelow(int(S.ResultLines.size()), size), background);
}
