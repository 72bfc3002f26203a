/*
 * Shows a recording's traces in a widget and lets wheel, mouse and keys move the view and two
 * cursors. Changes to the span go through moved(), which fetches, redraws and announces the span;
 * changes that leave the data valid, such as the volt range or a marker, call draw() alone and
 * reuse data_. draw() renders into frame_, and paintEvent copies that image and lays the zoom band
 * over it. Cursors are held as stream scans, so they stay on their scan when the view moves, while
 * span_ counts from inputs_.base.
 */
#include "trace_view.h"

#include "cursor_figures.h"
#include "trace_geometry.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace viewer {
namespace {

constexpr double kZoomStep = 2;      // a key zooms twice in or out
// Factors below 1 zoom in: two notches forward give 0.8 * 0.8 = 0.64.
constexpr double kWheelFactor = 0.8; // per notch of the wheel
constexpr int kDragStart = 4;        // pixels a press moves before it is a drag

} // namespace

TraceView::TraceView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Traces"));
    setAccessibleName(QStringLiteral("Traces"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt then skips clearing the background before a paint, which works because frame_ covers the
    // whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(300, 200);
    setMouseTracking(false);
}

void TraceView::setRecording(recorder::RecordingView *view)
{
    // The pointer is kept and used by later fetches, so the view must stay valid until another
    // pointer or null is set.
    view_ = view;
    if (view_ && view_->isOpen()) {
        // The rate is used as a divisor for times, so a missing one becomes 1.
        inputs_.rateHz = view_->clockRateHz() > 0 ? view_->clockRateHz() : 1;
        inputs_.base = view_->firstScan();
        const auto range = view_->rangeVolts();
        inputs_.converter =
            range.second > range.first ? VoltRange{range.first, range.second} : VoltRange{-10, 10};
        inputs_.gaps = view_->gaps();
        inputs_.markers = view_->markers();
        wallStart_.reset();
        if (const auto ms = view_->startUnixMs())
            wallStart_ = QDateTime::fromMSecsSinceEpoch(*ms, Qt::OffsetFromUTC,
                                                        view_->startUtcOffsetSeconds());
        // The order matters: showStreamSpan subtracts inputs_.base, set above, and the span needs
        // its width and total before it is told what to show.
        span_ = ViewSpan();
        span_.setWidth(plotWidth());
        span_.setTotal(double(view_->length()));
        if (const auto last = view_->lastView(); last && last->endScan > last->firstScan)
            showStreamSpan(last->firstScan, last->endScan);
        else
            span_.zoomToFit();
        // Cursors are stream scans, so those of the recording before would mean nothing here; they
        // are placed anew in the new span.
        cursorsIntoView();
    }
    moved();
}

void TraceView::setChannels(std::vector<int> channels, QStringList names)
{
    inputs_.channels = std::move(channels);
    inputs_.names = std::move(names);
    moved();
}

void TraceView::setFitVolts(bool on)
{
    // buildScene works out the fitted range from data already held, so no fetch is needed.
    inputs_.fitVolts = on;
    draw();
}

void TraceView::setWallClock(bool on)
{
    // Without a known start time wallStart_ is empty, and the axis stays in seconds even when this
    // is on.
    inputs_.wallStart = on ? wallStart_ : std::nullopt;
    draw();
}

void TraceView::setMarkers(const std::vector<recorder::ViewMarker> &markers)
{
    inputs_.markers = markers;
    draw();
}

void TraceView::recordingGrew()
{
    if (!view_)
        return;
    inputs_.gaps = view_->gaps();
    span_.setTotal(double(view_->length()));
    moved();
}

recorder::ViewSpan TraceView::streamSpan() const
{
    // Scans partly in view count as shown: with base 1000, a span from 10.4 to 19.2 gives 1010 up
    // to, but not including, 1020. Taking the larger of end and first below keeps the result from
    // running backwards when the start lies past the total.
    const auto first = std::uint64_t(std::floor(span_.start()));
    const auto end = std::uint64_t(std::ceil(std::min(span_.end(), span_.total())));
    return {inputs_.base + first, inputs_.base + std::max(end, first)};
}

void TraceView::showStreamSpan(std::uint64_t first, std::uint64_t end)
{
    span_.showSpan(double(first) - double(inputs_.base), double(end) - double(inputs_.base));
}

void TraceView::moved()
{
    // The fetch comes first because draw() uses data_, and the signal last so that listeners find
    // the new frame in place.
    fetch();
    draw();
    emit spanChanged();
}

int TraceView::plotWidth() const
{
    return tracePlotArea(size()).width();
}

void TraceView::fetch()
{
    if (!view_ || !view_->isOpen() || inputs_.channels.empty()) {
        // Clearing the data keeps traces of a closed recording or of deselected channels from
        // being drawn again.
        data_ = {};
        return;
    }
    data_ = fetchTraces(*view_, span_, inputs_.channels);
}

void TraceView::draw()
{
    if (frame_.size() != size())
        frame_ = QImage(size(), QImage::Format_RGB32);
    style_.font = font();
    // The cursors live in their own members and are filled into a copy, so inputs_ does not hold a
    // second, ageing set.
    SceneInputs in = inputs_;
    in.cursorA = cursorA_;
    in.cursorB = cursorB_;
    in.cursorBActive = active_ == 1;
    if (!view_ || !view_->isOpen()) {
        in.cursorA.reset();
        in.cursorB.reset();
    }
    TraceScene scene = buildScene(data_, span_, in);
    if (!view_ || !view_->isOpen()) {
        scene = {};
        scene.note = QStringLiteral("No recording open: File > Open Recording... (Ctrl+O)");
    } else if (inputs_.channels.empty())
        scene.note = QStringLiteral("No channel chosen");
    paintTraces(frame_, scene, style_);
    describe();
    update();
}

void TraceView::renderFrame()
{
    fetch();
    draw();
}

void TraceView::describe()
{
    const double rate = inputs_.rateHz;
    const recorder::ViewSpan s = streamSpan();
    QString text = QStringLiteral("%1 to %2, %3 channels, %4 scans per column")
                       .arg(siText(double(s.firstScan) / rate, QStringLiteral("s")),
                            siText(double(s.endScan) / rate, QStringLiteral("s")))
                       .arg(inputs_.channels.size())
                       .arg(span_.scansPerPixel(), 0, 'g', 4);
    // The gaps in view, as the bands show them.
    int named = 0;
    // The counter comes last in the condition, so gaps out of view do not use up the three places.
    // Ends are exclusive: a gap of scans 10 to 19 is not in a view that starts at 20.
    for (const recorder::ViewGap &g : inputs_.gaps)
        if (g.firstScan < s.endScan && g.firstScan + g.count > s.firstScan && named++ < 3)
            text += QStringLiteral("; %1 gap from %2 to %3")
                        .arg(gapCauseName(g.cause),
                             siText(double(g.firstScan) / rate, QStringLiteral("s")),
                             siText(double(g.firstScan + g.count) / rate, QStringLiteral("s")));
    setAccessibleDescription(text);
}

void TraceView::paintEvent(QPaintEvent *)
{
    // Covers a paint that arrives before the frame has been drawn at the widget's present size.
    if (frame_.size() != size())
        draw();
    QPainter p(this);
    p.drawImage(0, 0, frame_);
    if (pressAt_ && dragTo_ && zoomDrag_) {
        const QRect plot = tracePlotArea(size());
        const int a = std::clamp(pressAt_->x(), plot.left(), plot.right());
        const int b = std::clamp(dragTo_->x(), plot.left(), plot.right());
        p.fillRect(QRect(QPoint(std::min(a, b), plot.top()), QPoint(std::max(a, b), plot.bottom())),
                   QColor(0, 90, 200, 50));
    }
}

void TraceView::resizeEvent(QResizeEvent *)
{
    span_.setWidth(plotWidth());
    moved();
}

double TraceView::plotX(const QPoint &at) const
{
    return at.x() - tracePlotArea(size()).left();
}

std::uint64_t TraceView::scanAtPixel(double x) const
{
    // Stops at the last scan: a total of 500 allows 0 to 499. With a total of 0 the inner max
    // keeps the upper bound at 0, since std::clamp needs its bounds in order.
    const double scan =
        std::clamp(std::floor(span_.scanAt(x)), 0.0, std::max(span_.total() - 1, 0.0));
    return inputs_.base + std::uint64_t(scan);
}

void TraceView::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    // Qt reports 120 units for a usual wheel notch; finer devices give fractions, which pan and
    // zoom in proportion.
    const double notches = (delta.y() ? delta.y() : delta.x()) / 120.0;
    if (event->modifiers() & Qt::ShiftModifier || (delta.y() == 0 && delta.x() != 0))
        span_.panViews(-notches / 10);
    else
        span_.zoom(std::pow(kWheelFactor, notches), plotX(event->position().toPoint()));
    moved();
    event->accept();
}

void TraceView::mousePressEvent(QMouseEvent *event)
{
    pressAt_ = event->pos();
    dragTo_.reset();
    dragged_ = false;
    zoomDrag_ = event->button() == Qt::RightButton ||
                (event->button() == Qt::LeftButton && event->modifiers() & Qt::ShiftModifier);
}

void TraceView::mouseMoveEvent(QMouseEvent *event)
{
    if (!pressAt_)
        return;
    // Under 4 pixels the press still counts as a click. Once dragged_ is set, coming back near the
    // start does not undo it.
    if (!dragged_ && (event->pos() - *pressAt_).manhattanLength() < kDragStart)
        return;
    dragged_ = true;
    if (zoomDrag_) {
        dragTo_ = event->pos();
        update();
        return;
    }
    // The first step is measured from the press, so the movement before the threshold is not lost:
    // press at 100, move to 106, then 110, and the span pans by -6 and -4.
    const QPoint last = dragTo_.value_or(*pressAt_);
    dragTo_ = event->pos();
    span_.panPixels(last.x() - event->pos().x());
    moved();
}

void TraceView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!pressAt_)
        return;
    const QPoint from = *pressAt_;
    pressAt_.reset();
    if (zoomDrag_ && dragged_) {
        dragTo_.reset();
        // A drag that is mostly vertical passes the first threshold, so the width is checked
        // again; a narrower band leaves the span as it was.
        if (std::abs(event->pos().x() - from.x()) >= kDragStart)
            span_.showPixels(plotX(from), plotX(event->pos()));
        moved();
        return;
    }
    dragTo_.reset();
    // A left click places the active cursor; at the end of a pan dragged_ is set and the cursor
    // stays put.
    if (!dragged_ && event->button() == Qt::LeftButton)
        setCursor(active_, scanAtPixel(plotX(event->pos())));
}

void TraceView::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const double centre = span_.width() / 2.0;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int sign = event->key() == Qt::Key_Left ? -1 : 1;
        if (ctrl)
            stepCursor(sign * (shift ? 10 : 1));
        else
            span_.panViews(sign * (shift ? 1.0 : 0.1));
        break;
    }
    case Qt::Key_PageUp:
        span_.panViews(-1);
        break;
    case Qt::Key_PageDown:
        span_.panViews(1);
        break;
    case Qt::Key_Home:
        span_.goToStart();
        break;
    case Qt::Key_End:
        span_.goToEnd();
        break;
    case Qt::Key_Up:
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        span_.zoom(1 / kZoomStep, centre);
        break;
    case Qt::Key_Down:
    case Qt::Key_Minus:
        span_.zoom(kZoomStep, centre);
        break;
    case Qt::Key_F:
        span_.zoomToFit();
        break;
    case Qt::Key_Z:
        zoomToCursors();
        return;
    case Qt::Key_A:
    case Qt::Key_B:
        setActiveCursor(event->key() == Qt::Key_B ? 1 : 0);
        return;
    case Qt::Key_C:
        cursorsIntoView();
        return;
    case Qt::Key_G:
        nextGap();
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Ctrl with an arrow went through stepCursor, which fetches if needed, redraws and signals by
    // itself. The keys that return above do likewise.
    if (!(ctrl && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)))
        moved();
}

void TraceView::setActiveCursor(int which)
{
    active_ = which ? 1 : 0;
    // A cursor chosen while out of view is brought to the middle, where the user can see it; one
    // in view keeps its scan.
    const double x = scanX(span_, inputs_.base, cursor(active_));
    if (x < 0 || x >= span_.width())
        setCursor(active_, scanAtPixel(span_.width() / 2.0));
    draw();
    emit cursorsChanged();
}

void TraceView::setCursor(int which, std::uint64_t scan)
{
    (which ? cursorB_ : cursorA_) = scan;
    draw();
    emit cursorsChanged();
}

void TraceView::stepCursor(int columns)
{
    // One step is about one pixel column but at least one scan: 40.3 scans per pixel gives 40, and
    // 0.2 gives 1.
    const double perStep = std::max(1.0, std::round(span_.scansPerPixel()));
    const double now = double(cursor(active_)) - double(inputs_.base);
    const double to = std::clamp(now + columns * perStep, 0.0, std::max(span_.total() - 1, 0.0));
    const auto scan = inputs_.base + std::uint64_t(to);
    const double x = scanX(span_, inputs_.base, scan);
    if (x < 0 || x >= span_.width()) {
        // Aims to put the cursor a tenth of the width inside the edge it crossed: on 1000 pixels,
        // x = -5 pans by -105 towards pixel 100, and x = 1003 pans by 103 towards 900.
        span_.panPixels(x < 0 ? x - span_.width() / 10.0 : x - span_.width() * 0.9);
        // No draw here, because setCursor below draws with the new data.
        fetch();
        emit spanChanged();
    }
    setCursor(active_, scan);
}

void TraceView::cursorsIntoView()
{
    cursorA_ = scanAtPixel(span_.width() / 3.0);
    cursorB_ = scanAtPixel(span_.width() * 2 / 3.0);
    draw();
    emit cursorsChanged();
}

void TraceView::zoomToCursors()
{
    // The added 1 takes in the later cursor's own scan and keeps the length above zero when both
    // share one. Cursors 100 and 199 scans after the base show 90 to 210.
    const std::uint64_t a = std::min(cursorA_, cursorB_), b = std::max(cursorA_, cursorB_) + 1;
    const double margin = double(b - a) / 10;
    span_.showSpan(double(a - inputs_.base) - margin, double(b - inputs_.base) + margin);
    moved();
}

void TraceView::nextGap()
{
    if (inputs_.gaps.empty())
        return;
    const double middle = double(inputs_.base) + span_.start() + span_.length() / 2;
    // Starting from the first gap makes the search wrap round when none lies ahead. The loop stops
    // at the first match, so it relies on the gaps being in ascending order.
    const recorder::ViewGap *next = &inputs_.gaps.front();
    for (const recorder::ViewGap &g : inputs_.gaps)
        if (double(g.firstScan) > middle + 1) {
            next = &g;
            break;
        }
    // A gap of 400 scans gets 100 on either side; a short one gets 64, so that some trace is in
    // view around it.
    const double margin = std::max(double(next->count) / 4, 64.0);
    const double first = double(next->firstScan) - double(inputs_.base);
    span_.showSpan(first - margin, first + double(next->count) + margin);
    moved();
}

} // namespace viewer
