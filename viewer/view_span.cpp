#include "view_span.h"

#include <algorithm>
#include <cmath>

namespace viewer {

void ViewSpan::setWidth(int pixels)
{
    width_ = std::max(pixels, 1);
    if (mode_ == Mode::Whole)
        zoomToFit();
    else
        place(start_, length_);
}

void ViewSpan::setTotal(double scans)
{
    total_ = std::max(scans, 0.0);
    switch (mode_) {
    case Mode::Whole:
        place(0, maxLength());
        break;
    case Mode::Following:
        place(total_ - length_, length_);
        break;
    case Mode::Fixed:
        place(start_, length_);
        break;
    }
}

double ViewSpan::minLength() const
{
    return std::max(kMinScans, width_ / kMaxPixelsPerScan);
}

double ViewSpan::maxLength() const
{
    return std::max(total_, minLength());
}

double ViewSpan::wholeColumns(double length) const
{
    length = std::clamp(length, minLength(), maxLength());
    const double perPixel = length / width_;
    if (perPixel < kGridFrom || length >= maxLength())
        return length;
    // Zoomed out, a whole number of scans a column.
    return std::min(std::round(perPixel) * width_, maxLength());
}

void ViewSpan::place(double start, double length)
{
    length_ = wholeColumns(length);
    const double perPixel = length_ / width_;
    if (perPixel < kGridFrom || length_ >= maxLength()) {
        start_ = std::clamp(start, 0.0, std::max(total_ - length_, 0.0));
        return;
    }
    // And a start on that grid: a pan moves whole columns, so every column keeps its scans and
    // a peak its height. The last column may reach past the end.
    const double last = std::ceil(std::max(total_ - length_, 0.0) / perPixel) * perPixel;
    // A start at or past the end's stays there, so that a view at the end follows.
    start_ = start >= total_ - length_ - 1e-9
                 ? last
                 : std::clamp(std::round(start / perPixel) * perPixel, 0.0, last);
}

void ViewSpan::userMoved()
{
    if (length_ >= maxLength())
        mode_ = Mode::Whole;
    else if (end() >= total_ - 1e-9)
        mode_ = Mode::Following;
    else
        mode_ = Mode::Fixed;
}

void ViewSpan::zoom(double factor, double anchorPixel)
{
    if (!(factor > 0))
        return;
    const double anchor = scanAt(anchorPixel);
    const double length = wholeColumns(length_ * factor);
    // At the end, zooming out or about the last column keeps the end (and so following).
    const bool keepEnd = end() >= total_ - 1e-9 && (factor > 1 || anchorPixel >= width_ - 1);
    place(keepEnd ? total_ - length : anchor - anchorPixel * length / width_, length);
    userMoved();
}

void ViewSpan::panPixels(double pixels)
{
    place(start_ + pixels * scansPerPixel(), length_);
    userMoved();
}

void ViewSpan::panViews(double views)
{
    place(start_ + views * length_, length_);
    userMoved();
}

void ViewSpan::moveTo(double start)
{
    place(start, length_);
    userMoved();
}

void ViewSpan::showSpan(double from, double to)
{
    if (to < from)
        std::swap(from, to);
    // Centred on the span asked for, at the length the grid of whole columns gives.
    const double length = wholeColumns(to - from);
    place((from + to) / 2 - length / 2, length);
    userMoved();
}

void ViewSpan::showPixels(double fromPixel, double toPixel)
{
    showSpan(scanAt(fromPixel), scanAt(toPixel));
}

void ViewSpan::goToStart()
{
    place(0, length_);
    userMoved();
}

void ViewSpan::goToEnd()
{
    place(total_ - length_, length_);
    userMoved();
}

void ViewSpan::zoomToFit()
{
    place(0, maxLength());
    mode_ = Mode::Whole;
}

} // namespace viewer
