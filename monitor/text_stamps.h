#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>

namespace monitor {

// Texts put together from pictures of their characters, each drawn by QPainter once, for
// labels that change many times a second: under X, drawing the text anew each time costs more
// than the rest of a chart refresh.
class TextStamps {
public:
    // Puts `text` into `target` (an RGB32 image filled with `background` under the box),
    // vertically centred in `box`, from its left edge or, with Qt::AlignRight, up to its right
    // edge. Returns the rectangle it covered.
    QRect put(QImage &target, const QString &text, const QRect &box, Qt::Alignment align,
              const QFont &font, const QColor &ink, const QColor &background);

private:
    const QImage &stamp(QChar c);

    QFont font_;
    QColor ink_, background_;
    int height_ = 0, ascent_ = 0;
    QHash<QChar, QImage> stamps_;
};

} // namespace monitor
