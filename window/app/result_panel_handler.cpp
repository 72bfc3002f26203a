// Draws the result lines, one opaque 16-pixel band per line.
#include "main_window.h"
#include "paint_box.h"
#include "result_panel_painter.h"

#include <QPainter>

void TForm1::ResultPaintPaint(QPainter &painter, QRegion *changed)
{
    // Made on the first paint and kept, since a new painter each time would lose its stored
    // glyphs.
    if (!resultPainter_)
        resultPainter_ = std::make_unique<acquisition::ResultPanelPainter>();
    // Colours, font and size are read afresh on each paint, so a change to them reaches the
    // painter with the next one.
    const QPalette &palette = ResultPaint->palette();
    const QRegion drawn =
        resultPainter_->paint(painter, S.ResultLines, ResultPaint->size(), ResultPaint->font(),
                              palette.color(QPalette::Base), palette.color(QPalette::Text));
    if (changed)
        *changed = drawn;
}
