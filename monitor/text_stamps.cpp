/*
 * Composes text by copying one cached image per character side by side. The cache holds for a
 * single combination of font, ink and background, so alternating between two of them redraws the
 * characters each time.
 */
#include "text_stamps.h"

#include "pixel_copy.h"

#include <QFontMetrics>
#include <QPainter>

namespace monitor {

const QImage &TextStamps::stamp(QChar c)
{
    auto it = stamps_.find(c);
    if (it != stamps_.end())
        return *it;
    const QFontMetrics metrics(font_);
    // At least one pixel wide, because QPainter cannot draw on an image of zero width.
    QImage image(std::max(metrics.horizontalAdvance(c), 1), height_, QImage::Format_RGB32);
    image.fill(background_);
    QPainter p(&image);
    p.setFont(font_);
    p.setPen(ink_);
    p.drawText(QPoint(0, ascent_), QString(c));
    p.end();
    return *stamps_.insert(c, image);
}

QRect TextStamps::put(QImage &target, const QString &text, const QRect &box, Qt::Alignment align,
                      const QFont &font, const QColor &ink, const QColor &background)
{
    if (font != font_ || ink != ink_ || background != background_) {
        font_ = font;
        ink_ = ink;
        background_ = background;
        const QFontMetrics metrics(font_);
        height_ = metrics.height();
        ascent_ = metrics.ascent();
        stamps_.clear();
    }
    // Right alignment needs the full width before the first copy; this pass also fills the cache.
    int width = 0;
    for (const QChar c : text)
        width += stamp(c).width();
    // QRect::right() is the last pixel inside: a box from 10, 50 wide, gives 59, so text 20 wide
    // starts at 40.
    const int left = align & Qt::AlignRight ? box.right() + 1 - width : box.left();
    const int top = box.top() + (box.height() - height_) / 2;
    int x = left;
    for (const QChar c : text) {
        const QImage &s = stamp(c);
        pixels::copy(target, QPoint(x, top), s, s.rect());
        x += s.width();
    }
    return QRect(left, top, width, height_) & box;
}

} // namespace monitor
