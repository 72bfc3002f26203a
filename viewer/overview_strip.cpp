/*
 * Draws the whole recording once into an image and lays the view's span over it as a box. refresh
 * fetches the columns and gaps and redraws the image, while setSpan only moves the box, so
 * scrolling needs no new data. Mouse and keys never change the span here: they emit moveRequested,
 * and the box moves when setSpan is called with the result.
 */
#include "overview_strip.h"

#include "trace_geometry.h"
#include "trace_painter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace viewer {

OverviewStrip::OverviewStrip(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Overview"));
    setAccessibleName(QStringLiteral("Overview"));
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(64);
}

QRect OverviewStrip::plot() const
{
    // Under the trace view's plot, column for column.
    return QRect(kLabelWidth, 2, std::max(width() - kLabelWidth, 1), std::max(height() - 4, 1));
}

void OverviewStrip::refresh(recorder::RecordingView *view, const std::vector<int> &channels)
{
    // The pointer is kept without ownership and used again on resize, so it must stay valid until
    // refresh is called with another view or null.
    view_ = view;
    channels_ = channels;
    columns_.clear();
    gaps_.clear();
    if (view_ && view_->isOpen() && view_->length() > 0) {
        const auto range = view_->rangeVolts();
        // A flat or reversed range has no height to scale by, so the default VoltRange stands in.
        range_ = range.second > range.first ? VoltRange{range.first, range.second} : VoltRange{};
        // Never more columns than scans: 300 scans on a plot 700 pixels wide ask for 300 columns.
        const int n = int(std::min<std::uint64_t>(std::uint64_t(plot().width()), view_->length()));
        const recorder::ViewColumns got =
            view_->columns(channels_, view_->firstScan(), view_->endScan(), n);
        for (const auto &channel : got.perChannel) {
            std::vector<ColumnExtent> extents;
            // A column without samples becomes NaN, so that it leaves a blank and not a line at 0
            // V.
            for (const recorder::ViewColumn &c : channel)
                extents.push_back(c.count ? ColumnExtent{c.min, c.max} : ColumnExtent{NAN, NAN});
            columns_.push_back(std::move(extents));
        }
        // Fractions of the length fit any plot width. With first scan 1000 and length 4000, a gap
        // of 400 scans from 2000 runs from 0.25 to 0.35.
        const double whole = double(view_->length()), first = double(view_->firstScan());
        for (const recorder::ViewGap &g : view_->gaps())
            gaps_.push_back({(double(g.firstScan) - first) / whole,
                             (double(g.firstScan + g.count) - first) / whole});
    }
    // Also done without an open view, so that the previous recording's picture is wiped.
    drawPicture();
    update();
}

void OverviewStrip::setSpan(double start, double length, double total)
{
    start_ = start;
    length_ = length;
    total_ = total;
    setAccessibleDescription(
        total > 0 ? QStringLiteral("view from %1 % to %2 % of the recording")
                        .arg(100 * start / total, 0, 'f', 1)
                        .arg(100 * std::min(start + length, total) / total, 0, 'f', 1)
                  : QString());
    update();
}

void OverviewStrip::drawPicture()
{
    picture_ = QImage(size(), QImage::Format_RGB32);
    picture_.fill(palette().window().color());
    QPainter p(&picture_);
    const QRect area = plot();
    p.fillRect(area, Qt::white);
    for (const auto &[from, to] : gaps_) {
        // Rounding outwards, and to one pixel at least, keeps a short gap visible: 0.5 to 0.5 on
        // 700 pixels still fills pixel 350. The traces are drawn later and so lie over the gaps.
        const int left = area.left() + int(std::floor(from * area.width()));
        const int right =
            area.left() + std::max(int(std::ceil(to * area.width())), left - area.left() + 1);
        p.fillRect(QRect(left, area.top(), right - left, area.height()), QColor(255, 200, 200));
    }
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        p.setPen(traceColour(int(i)));
        const auto &cols = columns_[i];
        // Fewer columns than pixels are spread over the full width: 300 on 700 pixels stand about
        // 2.33 apart, each still one line wide.
        const double perColumn = cols.empty() ? 1 : double(area.width()) / double(cols.size());
        for (std::size_t c = 0; c < cols.size(); ++c) {
            if (cols[c].empty())
                continue;
            const int x = area.left() + int(double(c) * perColumn);
            p.drawLine(x, traceRow(cols[c].max, range_.lo, range_.hi, area.top(), area.height()), x,
                       traceRow(cols[c].min, range_.lo, range_.hi, area.top(), area.height()));
        }
    }
    p.setPen(palette().text().color());
    p.drawText(QRect(2, 0, kLabelWidth - 4, height()), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Whole"));
}

QRect OverviewStrip::spanBox() const
{
    const QRect area = plot();
    // Also true for NaN. With no length to divide by, the box covers the whole plot.
    if (!(total_ > 0))
        return area;
    const int left = area.left() + int(std::floor(start_ / total_ * area.width()));
    const int right =
        area.left() + int(std::ceil(std::min(start_ + length_, total_) / total_ * area.width()));
    // Both corners belong to the rectangle, so the box is at least three pixels wide and can still
    // be seen and grabbed in a long recording.
    return QRect(QPoint(left, area.top()), QPoint(std::max(right, left + 2), area.bottom()));
}

// The inverse of the box's scaling. It is not clamped, so a drag past the left edge gives a
// negative scan, and moveRequested passes such values on.
double OverviewStrip::scanAt(int x) const
{
    const QRect area = plot();
    return double(x - area.left()) / area.width() * total_;
}

void OverviewStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, picture_);
    const QRect box = spanBox();
    p.fillRect(box, QColor(0, 90, 200, 45));
    p.setPen(QPen(hasFocus() ? QColor(0, 60, 180) : QColor(0, 90, 200), hasFocus() ? 2 : 1));
    p.drawRect(box.adjusted(0, 0, -1, -1));
}

void OverviewStrip::resizeEvent(QResizeEvent *)
{
    // The number of columns depends on the plot's width, so a new size needs a new fetch, not just
    // a redraw.
    refresh(view_, channels_);
}

void OverviewStrip::mousePressEvent(QMouseEvent *event)
{
    const double at = scanAt(event->pos().x());
    if (spanBox().contains(event->pos())) {
        // Keeping the offset stops the box from jumping to the pointer: with start 1000, a grab at
        // 1100 stores 100, and dragging to 1300 asks for 1200.
        grab_ = at - start_;
        return;
    }
    grab_ = length_ / 2; // a click beside the box centres the view there
    emit moveRequested(at - *grab_);
}

void OverviewStrip::mouseMoveEvent(QMouseEvent *event)
{
    // Set only between press and release. After a click beside the box the drag goes on from the
    // box's middle.
    if (grab_)
        emit moveRequested(scanAt(event->pos().x()) - *grab_);
}

void OverviewStrip::mouseReleaseEvent(QMouseEvent *)
{
    grab_.reset();
}

void OverviewStrip::keyPressEvent(QKeyEvent *event)
{
    // The steps count from the span last given to setSpan, and the targets are not limited to the
    // recording: Left at the start asks for a negative position.
    switch (event->key()) {
    case Qt::Key_Left:
        emit moveRequested(start_ - length_ / 10);
        break;
    case Qt::Key_Right:
        emit moveRequested(start_ + length_ / 10);
        break;
    case Qt::Key_PageUp:
        emit moveRequested(start_ - length_);
        break;
    case Qt::Key_PageDown:
        emit moveRequested(start_ + length_);
        break;
    case Qt::Key_Home:
        emit moveRequested(0);
        break;
    case Qt::Key_End:
        emit moveRequested(total_ - length_);
        break;
    default:
        // The base class ignores the event, so other keys still reach the parent widget.
        QWidget::keyPressEvent(event);
    }
}

} // namespace viewer
