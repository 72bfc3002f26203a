#pragma once

#include "recording_view.h"
#include "trace_data.h"
#include "trace_painter.h"
#include "view_span.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <optional>

namespace viewer {

// The traces of a recording: zoomed with the wheel, keys and a span dragged with the right
// button (or Shift and the left), panned by dragging with the left button and with the keys;
// a click puts the active cursor there. Fetches its data when the span, the size or the
// channels change, and draws from what it fetched.
class TraceView : public QWidget {
    Q_OBJECT
public:
    explicit TraceView(QWidget *parent = nullptr);

    // `view` stays the caller's and open while shown; null shows nothing.
    void setRecording(recorder::RecordingView *view);
    void setChannels(std::vector<int> channels, QStringList names);
    void setFitVolts(bool on);
    void setWallClock(bool on);
    bool wallClock() const { return inputs_.wallStart.has_value(); }
    // The recording grew: moves the span as its mode says.
    void recordingGrew();
    // Gaps and markers to draw (markers change as the user adds them).
    void setMarkers(const std::vector<recorder::ViewMarker> &markers);

    const ViewSpan &span() const { return span_; }
    ViewSpan &span() { return span_; }
    // Stream scans of the span shown.
    recorder::ViewSpan streamSpan() const;
    void showStreamSpan(std::uint64_t first, std::uint64_t end);
    void moved(); // after the span was changed from outside: fetch, draw, tell

    // Cursors, as stream scans.
    std::uint64_t cursor(int which) const { return which ? cursorB_ : cursorA_; }
    int activeCursor() const { return active_; }
    void setActiveCursor(int which);
    void setCursor(int which, std::uint64_t scan);
    // Moves the active cursor by `columns` pixel columns (at least one scan each), keeping it
    // in view.
    void stepCursor(int columns);
    // Both cursors into the view, at a third and two thirds of it.
    void cursorsIntoView();
    void zoomToCursors();
    // Zooms to the next gap after the view's middle (the first after the last), with a quarter
    // of its length of recording either side.
    void nextGap();

    // One frame as a pan or zoom makes it: fetch and draw, without showing; for benchmarks.
    void renderFrame();
    const QImage &frame() const { return frame_; }
    int plotWidth() const;

signals:
    void spanChanged();
    void cursorsChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fetch();
    void draw();
    double plotX(const QPoint &at) const;
    std::uint64_t scanAtPixel(double x) const;
    void describe();

    recorder::RecordingView *view_ = nullptr;
    ViewSpan span_;
    SceneInputs inputs_;
    std::optional<QDateTime> wallStart_;
    TraceData data_;
    QImage frame_;
    TraceStyle style_;
    std::uint64_t cursorA_ = 0, cursorB_ = 0;
    int active_ = 0;
    // A drag under way: where it began, the span then, and whether it zooms.
    std::optional<QPoint> pressAt_;
    std::optional<QPoint> dragTo_;
    bool zoomDrag_ = false;
    bool dragged_ = false;
};

} // namespace viewer
