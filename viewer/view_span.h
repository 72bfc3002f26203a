#pragma once

#include <cstdint>

namespace viewer {

// The stretch of a recording a view shows, in scans (stream indexes, so gaps take their time),
// over a plot `width` pixels wide. Zoomed out, the start sits on a whole column, so panning
// moves whole columns and a peak keeps its column and its height. How it moves on its own as
// the recording grows: it shows the whole (after zoom to fit), keeps its end on the newest
// scan (following), or stays where the user put it.
class ViewSpan {
public:
    enum class Mode { Whole, Following, Fixed };
    // Zoomed in no further than this many pixels a scan, nor below this many scans.
    static constexpr double kMaxPixelsPerScan = 32;
    static constexpr double kMinScans = 4;
    // From this many scans a pixel the span keeps to a grid of whole columns.
    static constexpr double kGridFrom = 2;

    void setWidth(int pixels);
    // The recording's length in scans; moves the view as its mode says.
    void setTotal(double scans);

    double start() const { return start_; }
    double length() const { return length_; }
    double end() const { return start_ + length_; }
    double total() const { return total_; }
    int width() const { return width_; }
    Mode mode() const { return mode_; }
    double scansPerPixel() const { return length_ / width_; }

    // Each is a move by the user: afterwards the view follows the recording when its end is on
    // the newest scan, and stays put otherwise.
    void zoom(double factor, double anchorPixel); // factor < 1 zooms in
    void panPixels(double pixels);                // > 0 shows later scans
    void panViews(double views);
    void moveTo(double start);
    void showSpan(double from, double to);
    void showPixels(double fromPixel, double toPixel); // a span dragged on the plot
    void goToStart();
    void goToEnd();
    void zoomToFit();

    double minLength() const;
    double maxLength() const;
    // The scan under a pixel (fractional), and the pixel of a scan.
    double scanAt(double pixel) const { return start_ + pixel * scansPerPixel(); }
    double pixelOf(double scan) const { return (scan - start_) / scansPerPixel(); }

private:
    // The length clamped to the limits, and zoomed out a whole number of scans a column.
    double wholeColumns(double length) const;
    void place(double start, double length);
    void userMoved();

    double total_ = 0;
    int width_ = 1;
    double start_ = 0;
    double length_ = kMinScans;
    Mode mode_ = Mode::Whole;
};

} // namespace viewer
