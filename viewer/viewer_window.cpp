/*
 * Shows one recording and keeps its widgets in step with it. The window owns the open recording,
 * view_, which openFile lends by pointer to the trace view and the overview strip; both are
 * detached before it is closed. Menu commands reach the trace view as key presses, and its signals
 * come back here to move the strip's window and recompute the figures between the cursors. Markers
 * are edited in markers_, a working copy that reaches the file only through saveMarkers. While the
 * recording is being written, a timer runs followTick, which refreshes view_ and passes the growth
 * on.
 */
#include "viewer_window.h"

#include "cursor_figures.h"
#include "cursor_panel.h"
#include "figure_label.h"
#include "overview_strip.h"
#include "trace_view.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include <cmath>

namespace viewer {
namespace {

// In a Qt file filter ";;" separates the choices, so this one offers two and kCsv one.
const QString kRecordings = QStringLiteral("HDF5 recordings (*.h5);;All files (*)");
const QString kCsv = QStringLiteral("CSV files (*.csv)");

// Has the signature of FileChooser, so it can be the default that setOpenChooser replaces. A
// cancelled dialog gives an empty path, which callers take as no choice.
QString chooseToOpen(QWidget *parent, const QString &caption, const QString &suggested,
                     const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, suggested, filter);
}

// The counterpart for saving. Qt's dialog itself asks before an existing file is chosen, so
// exportSpan does not ask again.
QString chooseToSave(QWidget *parent, const QString &caption, const QString &suggested,
                     const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
}

// An empty note that was confirmed is still a note; only `ok` tells it from a cancelled dialog,
// which becomes nullopt.
std::optional<QString> askForNote(QWidget *parent, const QString &suggested)
{
    bool ok = false;
    const QString note =
        QInputDialog::getText(parent, QStringLiteral("Marker"), QStringLiteral("Note:"),
                              QLineEdit::Normal, suggested, &ok);
    return ok ? std::optional<QString>(note) : std::nullopt;
}

// A long step's progress in a dialog that can cancel it; the events keep the window alive.
class StepProgress {
public:
    // The dialog counts in integers, so a fraction from 0 to 1 is shown in 1000 steps.
    StepProgress(QWidget *parent, const QString &what)
        : dialog_(what, QStringLiteral("Cancel"), 0, 1000, parent)
    {
        // Window modal keeps the user's input away from the window behind while the step runs, but
        // timers and repaints still go through.
        dialog_.setWindowModality(Qt::WindowModal);
        // Steps expected to take less than 300 ms show no dialog.
        dialog_.setMinimumDuration(300);
    }
    // The callback captures `this`, so it must not be called after this object is gone; callers
    // keep the StepProgress as a local around the whole step.
    recorder::ViewProgress callback()
    {
        return [this](double fraction) {
            // Fractions outside 0 to 1 are clamped to the dialog's range; 0.1234 becomes 123 of
            // 1000.
            dialog_.setValue(int(std::lround(std::clamp(fraction, 0.0, 1.0) * 1000)));
            // The step runs on the GUI thread, so a click on Cancel arrives only when events are
            // handled here. It must come before the test of wasCanceled() to count in this same
            // call.
            QCoreApplication::processEvents();
            return !dialog_.wasCanceled();
        };
    }

private:
    QProgressDialog dialog_;
};

} // namespace

// Builds the widgets before the menus and connections, since createMenus connects its actions to
// traces_ and createSide sets channels_, cursors_ and markerList_. No recording is open yet.
ViewerWindow::ViewerWindow(QWidget *parent)
    : QMainWindow(parent), openChooser_(chooseToOpen), saveChooser_(chooseToSave),
      noteAsker_(askForNote)
{
    setObjectName(QStringLiteral("RecordingViewer"));
    setWindowTitle(QStringLiteral("Recording Viewer"));
    // Closing only hides the window; the object stays until its owner deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto *split = new QSplitter(this);
    split->addWidget(createSide());
    auto *right = new QWidget(split);
    auto *column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    traces_ = new TraceView(right);
    overview_ = new OverviewStrip(right);
    column->addWidget(traces_, 1);
    column->addWidget(overview_);
    split->addWidget(right);
    // Index 1 is the right pane, which takes the extra width when the window grows.
    split->setStretchFactor(1, 1);
    setCentralWidget(split);
    installFigureLabelAccessibility();
    info_ = new FigureLabel(QStringLiteral("Recording shown"), this);
    statusBar()->addWidget(info_, 1);
    createMenus();
    connect(traces_, &TraceView::spanChanged, this, &ViewerWindow::spanChanged);
    connect(traces_, &TraceView::cursorsChanged, this, &ViewerWindow::updateFigures);
    // The strip only asks for a new start. The span is changed from outside the trace view here,
    // so moved() must follow to fetch, draw and emit the change.
    connect(overview_, &OverviewStrip::moveRequested, this, [this](double start) {
        traces_->span().moveTo(start);
        traces_->moved();
    });
    // Only sets the pace; openFile starts the timer when the recording is still being written.
    follow_.setInterval(kFollowIntervalMs);
    connect(&follow_, &QTimer::timeout, this, &ViewerWindow::followTick);
    resize(1400, 900);
    // The plain keys are handled by the trace view, so it gets the focus first.
    traces_->setFocus();
}

ViewerWindow::~ViewerWindow() = default;

// Builds the left column inside a scroll area, so its contents stay reachable in a low window. The
// widgets made here are children of `side`, which the scroll area owns.
QWidget *ViewerWindow::createSide()
{
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *side = new QWidget(scroll);
    auto *column = new QVBoxLayout(side);
    column->addWidget(new QLabel(QStringLiteral("Channels:"), side));
    channels_ = new QListWidget(side);
    channels_->setAccessibleName(QStringLiteral("Channels"));
    channels_->setMaximumHeight(170);
    connect(channels_, &QListWidget::itemChanged, this, &ViewerWindow::channelsChanged);
    column->addWidget(channels_);
    column->addWidget(new QLabel(QStringLiteral("Between the cursors:"), side));
    cursors_ = new CursorPanel(side);
    column->addWidget(cursors_);
    column->addWidget(new QLabel(QStringLiteral("Markers:"), side));
    markerList_ = new QListWidget(side);
    markerList_->setAccessibleName(QStringLiteral("Markers"));
    markerList_->setMaximumHeight(140);
    // Activating a marker puts the active cursor on it and centres the view there. A row of the
    // list is an index into markers_, as showMarkers fills it in that order.
    connect(markerList_, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        const auto i = std::size_t(markerList_->row(item));
        if (i < markers_.size()) {
            traces_->setCursor(traces_->activeCursor(), markers_[i].scan);
            // Markers hold stream scans, while the span counts from the recording's first scan.
            // With a first scan of 10000, a marker at 10500 and 200 scans in view, the centre is
            // 500 and the start asked for 400; near the ends the span clamps it.
            const double centre = double(markers_[i].scan - view_.firstScan());
            traces_->span().moveTo(centre - traces_->span().length() / 2);
            traces_->moved();
        }
    });
    column->addWidget(markerList_);
    // Delete in the list removes the marker chosen (from the file too, once saved).
    markerList_->installEventFilter(this);
    column->addStretch(1);
    scroll->setWidget(side);
    scroll->setMinimumWidth(470);
    return scroll;
}

// The File entries and a few others have real shortcuts, which work wherever the focus is in the
// window. Those made with key() only forward a key press.
void ViewerWindow::createMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Open Recording..."), QKeySequence::Open, this,
                    &ViewerWindow::askToOpen);
    file->addAction(QStringLiteral("&Save Markers and View"), QKeySequence::Save, this,
                    &ViewerWindow::saveMarkers);
    file->addAction(QStringLiteral("Export Span as &CSV..."), QKeySequence(Qt::CTRL | Qt::Key_E),
                    this, &ViewerWindow::exportCsv);
    file->addAction(QStringLiteral("Export Span as &Recording..."),
                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), this,
                    &ViewerWindow::exportRecording);
    file->addSeparator();
    file->addAction(QStringLiteral("&Close"), QKeySequence::Close, this, &QWidget::close);

    // The trace view takes these keys itself; the menu names them.
    QMenu *view = menuBar()->addMenu(QStringLiteral("&View"));
    // Makes a handler that sends one key press straight to the trace view, whether or not it has
    // the focus, so a menu entry and its key share one implementation. The key and modifiers are
    // captured by value because the handler runs long after this call; sendEvent delivers at once,
    // so the event can live on the stack.
    const auto key = [this](int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return [this, k, m] {
            QKeyEvent press(QEvent::KeyPress, k, m);
            QApplication::sendEvent(traces_, &press);
        };
    };
    // Text after the tab is shown in the shortcut column without registering a shortcut. Real ones
    // for keys such as Up or F would be taken from the lists as well, where they move the
    // selection or search.
    view->addAction(QStringLiteral("Zoom &In\tUp, +"), this, key(Qt::Key_Up));
    view->addAction(QStringLiteral("Zoom &Out\tDown, -"), this, key(Qt::Key_Down));
    view->addAction(QStringLiteral("Zoom to &Fit\tF"), this, key(Qt::Key_F));
    view->addAction(QStringLiteral("Zoom to the &Cursors\tZ"), this, key(Qt::Key_Z));
    view->addAction(QStringLiteral("&Next Gap\tG"), this, key(Qt::Key_G));
    view->addAction(QStringLiteral("Pan &Left\tLeft"), this, key(Qt::Key_Left));
    view->addAction(QStringLiteral("Pan &Right\tRight"), this, key(Qt::Key_Right));
    view->addAction(QStringLiteral("To the &Start\tHome"), this, key(Qt::Key_Home));
    view->addAction(QStringLiteral("To the &End (follow)\tEnd"), this, key(Qt::Key_End));
    view->addSeparator();
    // A checkable action holds the choice across recordings; showRecording hands it to the trace
    // view again.
    wallClock_ = view->addAction(QStringLiteral("&Wall Clock Time"));
    wallClock_->setCheckable(true);
    wallClock_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(wallClock_, &QAction::toggled, traces_, &TraceView::setWallClock);
    fitVolts_ = view->addAction(QStringLiteral("Volts Fitted to the &Data"));
    fitVolts_->setCheckable(true);
    fitVolts_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    connect(fitVolts_, &QAction::toggled, traces_, &TraceView::setFitVolts);

    QMenu *cursors = menuBar()->addMenu(QStringLiteral("&Cursors"));
    cursors->addAction(QStringLiteral("Cursor &A\tA"), this, key(Qt::Key_A));
    cursors->addAction(QStringLiteral("Cursor &B\tB"), this, key(Qt::Key_B));
    // The modifier is what tells moving the cursor from panning, which is the same arrow key
    // alone.
    cursors->addAction(QStringLiteral("Move &Left\tCtrl+Left"), this,
                       key(Qt::Key_Left, Qt::ControlModifier));
    cursors->addAction(QStringLiteral("Move &Right\tCtrl+Right"), this,
                       key(Qt::Key_Right, Qt::ControlModifier));
    cursors->addAction(QStringLiteral("Both into &View\tC"), this, key(Qt::Key_C));
    cursors->addSeparator();
    cursors->addAction(QStringLiteral("Add &Marker at the Cursor..."),
                       QKeySequence(Qt::CTRL | Qt::Key_M), this, &ViewerWindow::addMarker);
}

// The dialog starts in the folder of the recording shown; a cancelled one leaves that recording
// open.
void ViewerWindow::askToOpen()
{
    const QString path =
        openChooser_(this, QStringLiteral("Open Recording"),
                     QFileInfo(QString::fromStdString(view_.path())).path(), kRecordings);
    if (!path.isEmpty())
        openFile(path);
}

// Decides whether the follow timer starts in openFile and when followTick stops it. Without a
// callback the view's own answer counts.
bool ViewerWindow::beingWritten() const
{
    // This process's recorder knows best; another's writer is as the view's last refresh saw it.
    return view_.isOpen() && (stillWritten_ ? stillWritten_() : view_.beingWritten());
}

// Takes the old recording down, opens the new one and shows it. The order matters because the
// progress dialog handles events during the open, when timers and repaints can reach this window.
bool ViewerWindow::openFile(const QString &path, StillWritten stillWritten)
{
    // A tick during the open would refresh a recording that is only half set up.
    follow_.stop();
    stillWritten_ = std::move(stillWritten);
    // The trace view and the strip let go of the recording before it is closed, so a repaint
    // meanwhile does not read from it.
    traces_->setRecording(nullptr);
    overview_->refresh(nullptr, {});
    view_.close();
    bool ok = false;
    {
        // The inner scope ends the progress dialog before fail can put up a message box.
        StepProgress progress(this, QStringLiteral("Building the summary of %1").arg(path));
        ok = view_.open(path.toStdString(), progress.callback());
    }
    if (!ok) {
        // Sets lastError_, which showInfo then displays while no recording is open.
        fail(QString::fromStdString(view_.error()));
        showInfo();
        return false;
    }
    lastError_.clear();
    // From here edits go to this copy; view_ gets them back in saveMarkers.
    markers_ = view_.markers();
    markersChanged_ = false;
    setWindowTitle(QStringLiteral("%1 - Recording Viewer").arg(QFileInfo(path).fileName()));
    wallClock_->setEnabled(view_.startUnixMs().has_value());
    showRecording();
    if (beingWritten())
        follow_.start();
    return true;
}

// Fills the channel list first, as shownChannels and shownNames read it for the calls that follow.
// Row and channel number are the same, and each channel starts checked.
void ViewerWindow::showRecording()
{
    // Filling the list would otherwise emit itemChanged and run channelsChanged for channels of a
    // list still incomplete.
    const QSignalBlocker block(channels_);
    channels_->clear();
    for (int c = 0; c < view_.channels(); ++c) {
        auto *item = new QListWidgetItem(QStringLiteral("Ch %1").arg(c), channels_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    cursors_->setChannels(shownNames());
    traces_->setChannels(shownChannels(), shownNames());
    traces_->setRecording(&view_);
    // The action emits toggled only when it changes, so a choice made earlier is passed on by
    // hand.
    traces_->setWallClock(wallClock_->isChecked());
    overview_->refresh(&view_, shownChannels());
    showMarkers();
    showInfo();
    spanChanged();
    updateFigures();
}

// Returns channel numbers in rising order: with the middle one of three unchecked, {0, 2}.
std::vector<int> ViewerWindow::shownChannels() const
{
    std::vector<int> out;
    for (int i = 0; i < channels_->count(); ++i)
        if (channels_->item(i)->checkState() == Qt::Checked)
            out.push_back(i);
    return out;
}

QStringList ViewerWindow::shownNames() const
{
    QStringList out;
    for (const int c : shownChannels())
        out << channels_->item(c)->text();
    return out;
}

// Runs when a check box changes. The panel gets its names before updateFigures gives it figures,
// so that both cover the same channels.
void ViewerWindow::channelsChanged()
{
    cursors_->setChannels(shownNames());
    traces_->setChannels(shownChannels(), shownNames());
    overview_->refresh(&view_, shownChannels());
    updateFigures();
}

// Tells the strip only where the view lies; its traces are not fetched again, which keeps panning
// cheap.
void ViewerWindow::spanChanged()
{
    const ViewSpan &s = traces_->span();
    overview_->setSpan(s.start(), s.length(), s.total());
}

// Computes the figures for the scans from one cursor to the other, both included, and the values
// under each cursor.
void ViewerWindow::updateFigures()
{
    if (!view_.isOpen())
        return;
    const std::uint64_t a = traces_->cursor(0), b = traces_->cursor(1);
    // The cursors may stand in either order, and the end is exclusive: 500 and 200 give 200 to
    // 501, that is 301 scans. Both on one scan still give one.
    const std::uint64_t from = std::min(a, b), to = std::max(a, b) + 1;
    const std::vector<recorder::ChannelStatistics> stats = view_.spanStatistics(from, to);
    // Read by cursor rather than from the sorted range, so each value stays with its own cursor
    // when they cross.
    const recorder::ViewSamples atA = view_.samples(a, a + 1), atB = view_.samples(b, b + 1);
    std::vector<ChannelStats> shown;
    const auto perScan = std::size_t(view_.channels());
    // Adds one entry for each channel shown, even when it has no statistics, so that the entries
    // line up with shownNames().
    for (const int c : shownChannels()) {
        ChannelStats s;
        if (std::size_t(c) < stats.size()) {
            const recorder::ChannelStatistics &st = stats[std::size_t(c)];
            // The values at the cursors start as NAN and stay so unless the read below gives
            // exactly one scan with a value for each channel.
            s = {st.min, st.max, st.mean, st.rms, st.count, NAN, NAN};
        }
        if (atA.scan.size() == 1 && atA.volts.size() == perScan)
            s.atA = atA.volts[std::size_t(c)];
        if (atB.scan.size() == 1 && atB.volts.size() == perScan)
            s.atB = atB.volts[std::size_t(c)];
        shown.push_back(s);
    }
    // Without a clock rate, 1 avoids a division by zero, and the times are then scan numbers. At
    // 1000 Hz scan 3000 is 3 s.
    const double rate = view_.clockRateHz() > 0 ? view_.clockRateHz() : 1;
    cursors_->show(cursorFigures(double(a) / rate, double(b) / rate, shown, shownNames()));
}

// Rebuilds the list in the order of markers_, which lets a row serve as an index, and hands the
// same markers to the trace view. Call it after each change to markers_.
void ViewerWindow::showMarkers()
{
    markerList_->clear();
    const double rate = view_.clockRateHz() > 0 ? view_.clockRateHz() : 1;
    // Both texts go into one arg() call, which replaces them in a single pass, so a note
    // containing "%1" is shown as typed.
    for (const recorder::ViewMarker &m : markers_)
        markerList_->addItem(QStringLiteral("%1  %2").arg(
            siText(double(m.scan) / rate, QStringLiteral("s")), QString::fromStdString(m.note)));
    traces_->setMarkers(markers_);
}

// lastError_ appears here only while no recording is open; with one open, an error shows as fail's
// status message instead.
void ViewerWindow::showInfo()
{
    if (!view_.isOpen()) {
        info_->setValue(lastError_.isEmpty() ? QStringLiteral("No recording open") : lastError_);
        return;
    }
    const double rate = view_.clockRateHz() > 0 ? view_.clockRateHz() : 1;
    QString text = QStringLiteral("%1: %2 channels at %3, %4, %5 gaps, layout %6")
                       .arg(QString::fromStdString(view_.path()))
                       .arg(view_.channels())
                       .arg(siText(rate, QStringLiteral("Hz")),
                            siText(double(view_.length()) / rate, QStringLiteral("s")))
                       .arg(view_.gaps().size())
                       .arg(view_.layoutVersion());
    if (beingWritten())
        text += QStringLiteral(", being written");
    if (markersChanged_)
        text += QStringLiteral(", markers not saved");
    info_->setValue(text);
}

// Records and emits the error before the message box, which blocks until it is closed. A hidden
// window shows no box, so its caller is not held up.
void ViewerWindow::fail(const QString &what)
{
    lastError_ = what;
    statusBar()->showMessage(what);
    emit failed(what);
    if (isVisible())
        QMessageBox::warning(this, QStringLiteral("Recording Viewer"), what);
}

// One step of following: refresh the recording, pass on growth, and stop once the writer is done.
void ViewerWindow::followTick()
{
    if (!view_.isOpen())
        return;
    const bool grew = view_.refresh();
    // refresh() gives false for no news as well as for a failure; the error text tells them apart.
    if (!grew && !view_.error().empty()) {
        // Stopped before fail, whose message box runs an event loop in which further ticks would
        // raise more boxes.
        follow_.stop();
        fail(QString::fromStdString(view_.error()));
        return;
    }
    if (grew) {
        traces_->recordingGrew();
        // The overview of the whole costs more; about once a second is enough.
        if (++followTicks_ % 3 == 0)
            overview_->refresh(&view_, shownChannels());
        // A view that stays put keeps its start and length, but the total has grown, and the strip
        // needs that too.
        spanChanged();
    }
    // The last scans may be written between the refresh above and this check, so the end is tested
    // after it and one more refresh picks them up.
    if (!beingWritten()) {
        follow_.stop();
        view_.refresh(); // what the writer wrote last
        overview_->refresh(&view_, shownChannels());
        traces_->recordingGrew();
    }
    showInfo();
}

// Puts a marker at the active cursor. Cancelling the note adds nothing, while an empty note still
// makes a marker.
void ViewerWindow::addMarker()
{
    if (!view_.isOpen())
        return;
    const std::optional<QString> note = noteAsker_(this, QString());
    if (!note)
        return;
    const std::uint64_t at = traces_->cursor(traces_->activeCursor());
    // Keeps markers_ sorted by scan, which the binary search itself relies on. A new marker goes
    // before those already on the same scan: 200 added to 100, 200 lands at index 1.
    auto place =
        std::lower_bound(markers_.begin(), markers_.end(), at,
                         [](const recorder::ViewMarker &m, std::uint64_t s) { return m.scan < s; });
    markers_.insert(place, recorder::ViewMarker{at, note->toStdString()});
    markersChanged_ = true;
    showMarkers();
    showInfo();
}

// Hands the working copy and the span shown to view_, then writes them. The result tells
// closeEvent whether closing may go on.
bool ViewerWindow::saveMarkers()
{
    if (!view_.isOpen())
        return false;
    view_.setMarkers(markers_);
    view_.setLastView(traces_->streamSpan());
    if (!view_.saveMarkers()) {
        fail(QString::fromStdString(view_.error()));
        return false;
    }
    // Cleared only after a successful write, so after a failure the window still asks on closing.
    markersChanged_ = false;
    statusBar()->showMessage(QStringLiteral("Markers and view saved"), 5000);
    showInfo();
    return true;
}

// Exports the scans between the cursors, not the span in view. Cancelling the file dialog returns
// false without an error.
bool ViewerWindow::exportSpan(bool csv)
{
    if (!view_.isOpen())
        return false;
    const QFileInfo source(QString::fromStdString(view_.path()));
    // Suggests a name beside the source: run.2.h5 gives run.2-span.csv or run.2-span.h5, as only
    // the last suffix is dropped.
    const QString suggested =
        source.dir().filePath(source.completeBaseName() + QStringLiteral("-span") +
                              (csv ? QStringLiteral(".csv") : QStringLiteral(".h5")));
    const QString out = saveChooser_(this,
                                     csv ? QStringLiteral("Export Span as CSV")
                                         : QStringLiteral("Export Span as Recording"),
                                     suggested, csv ? kCsv : kRecordings);
    if (out.isEmpty())
        return false;
    const std::uint64_t a = traces_->cursor(0), b = traces_->cursor(1);
    // The same range as in updateFigures, so the file covers the scans the figures describe.
    const std::uint64_t from = std::min(a, b), to = std::max(a, b) + 1;
    bool ok = false;
    {
        StepProgress progress(this, QStringLiteral("Exporting to %1").arg(out));
        ok = csv ? view_.exportCsv(from, to, out.toStdString(), progress.callback())
                 : view_.exportRecording(from, to, out.toStdString(), progress.callback());
    }
    if (!ok) {
        fail(QString::fromStdString(view_.error()));
        return false;
    }
    statusBar()->showMessage(QStringLiteral("Exported %1 scans to %2").arg(to - from).arg(out),
                             5000);
    return true;
}

bool ViewerWindow::exportCsv()
{
    return exportSpan(true);
}

bool ViewerWindow::exportRecording()
{
    return exportSpan(false);
}

// Sees the marker list's events before the list does. Returning true for Delete keeps the key from
// the list; other events take their normal way.
bool ViewerWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == markerList_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        removeMarker(markerList_->currentRow());
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// An index into markers_, with -1 when the list has no current row; rows out of range are ignored.
// The file keeps the marker until the next save.
void ViewerWindow::removeMarker(int row)
{
    if (row < 0 || std::size_t(row) >= markers_.size())
        return;
    markers_.erase(markers_.begin() + row);
    markersChanged_ = true;
    showMarkers();
    showInfo();
}

// Asks only about changed markers; a moved view alone does not count as a change.
void ViewerWindow::closeEvent(QCloseEvent *event)
{
    if (markersChanged_ && view_.isOpen()) {
        const auto answer =
            QMessageBox::question(this, QStringLiteral("Recording Viewer"),
                                  QStringLiteral("Save the markers into the recording?"),
                                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        // Cancel keeps the window open, and so does a save that failed, so the markers are still
        // there to save again. Discard closes without writing.
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Save && !saveMarkers())) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

} // namespace viewer
