/*
 * Draws a bar for the current fill and a mark for the high water, both as fractions of the width,
 * and repaints when one of them changes.
 */
#include "fill_gauge.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace monitor {

FillGauge::FillGauge(QWidget *parent) : QWidget(parent)
{
    setMinimumHeight(14);
    setAttribute(Qt::WA_OpaquePaintEvent); // every pixel painted: nothing beneath need be
    setAccessibleName(QStringLiteral("Ring fill gauge"));
}

void FillGauge::setFill(double fraction, double highWater)
{
    // NaN and infinity count as 0. A NaN kept here would differ from itself and defeat the
    // comparison below.
    fraction = std::clamp(std::isfinite(fraction) ? fraction : 0.0, 0.0, 1.0);
    highWater = std::clamp(std::isfinite(highWater) ? highWater : 0.0, 0.0, 1.0);
    if (fraction == fraction_ && highWater == highWater_)
        return;
    fraction_ = fraction;
    highWater_ = highWater;
    update();
}

void FillGauge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // An outline one pixel wide reaches one pixel past its rectangle to the right and below, so
    // the rectangle is made smaller to keep the frame inside.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.fillRect(r, palette().color(QPalette::Base));
    const int w = int(std::lround(fraction_ * r.width()));
    const QColor bar = fraction_ > 0.8 ? QColor(220, 60, 60) : palette().color(QPalette::Highlight);
    p.fillRect(QRect(r.left(), r.top(), w, r.height()), bar);
    const int mark = r.left() + int(std::lround(highWater_ * r.width()));
    p.setPen(QPen(palette().color(QPalette::Text), 2));
    p.drawLine(mark, r.top(), mark, r.bottom());
    p.setPen(palette().color(QPalette::Mid));
    // Drawn last, over the ends of bar and mark. It also covers the last column and row, which the
    // background fill leaves out.
    p.drawRect(r);
}

} // namespace monitor
