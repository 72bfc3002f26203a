/*
 * Builds the monitor window and moves a run's data to it in two steps. The run's callbacks put
 * each read into store_ and set chartDue_, and a single timer later turns the store into a chart
 * view and reads the run's health for the figures. Pausing holds back the chart alone: the store
 * keeps filling and the figures keep changing. The constructor creates the widgets before it
 * starts the timer or refreshes the figures, since both use them.
 */
#include "stream_monitor.h"

#include "channel_table.h"
#include "figure_label.h"
#include "figures_panel.h"
#include "fill_gauge.h"
#include "gap_list.h"
#include "record_panel.h"
#include "strip_chart.h"
#include "viewer_window.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

namespace monitor {

StreamMonitor::StreamMonitor(acquisition::AcquisitionRun &run,
                             const device::CountingLibrary *failures, const QString &libraryFile,
                             QWidget *parent)
    : QWidget(parent, Qt::Window), run_(run), failures_(failures), libraryFile_(libraryFile)
{
    setWindowTitle(QStringLiteral("Stream Monitor"));
    setObjectName(QStringLiteral("StreamMonitor"));
    auto *layout = new QHBoxLayout(this);
    auto *split = new QSplitter(this);
    // These two calls set the widget pointers that the refreshes use, so both come before the
    // timer starts and before the first refreshFigures().
    split->addWidget(createFigures());
    split->addWidget(createChartSide());
    split->setStretchFactor(1, 1);
    layout->addWidget(split);
    resize(1280, 900);

    // Opened during or after a run: the chart places the reads still to come.
    if (run_.runStart().realRateHz > 0)
        startStore(run_.runStart());
    // Registered after the store has been set up, so a read delivered from here on finds a rate
    // and channel count to go by.
    run_.addListener(*this);

    // One timer for all, so the chart's and the figures' changes reach the display together.
    refreshTimer_.setInterval(kChartIntervalMs);
    connect(&refreshTimer_, &QTimer::timeout, this, &StreamMonitor::refreshOnTimer);
    refreshTimer_.start();
    // Fills the figures and the channels' table now, since the timer would first do so four ticks
    // later.
    refreshFigures();
}

StreamMonitor::~StreamMonitor()
{
    // The run keeps a reference to this object, so it has to be dropped while the store that
    // readDone() fills still exists.
    run_.removeListener(*this);
}

// In a scroll area: a window narrower or lower than the figures still reaches every one.
QWidget *StreamMonitor::createFigures()
{
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *side = new QWidget(scroll);
    auto *column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStrut(430); // the figures' width, in the minimum and the preferred size alike
    figures_ = new FiguresPanel(side);
    column->addWidget(figures_);
    gauge_ = new FillGauge(side);
    column->addWidget(gauge_);
    gaps_ = new GapList(side);
    column->addWidget(gaps_, 1);
    auto *library = new FigureLabel(QStringLiteral("Library file"), side);
    library->setValue(libraryFile_);
    auto *libraryRow = new QHBoxLayout;
    libraryRow->addWidget(new QLabel(QStringLiteral("Library file:"), side));
    libraryRow->addWidget(library, 1);
    column->addLayout(libraryRow);
    scroll->setWidget(side);
    return scroll;
}

QWidget *StreamMonitor::createControls()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    window_ = new QComboBox(row);
    window_->setAccessibleName(QStringLiteral("Window"));
    for (const double s : ScanStore::kWindowSeconds)
        window_->addItem(QStringLiteral("last %1 s").arg(s));
    // Connected after the entries are added: the first one moves the index from -1 to 0, and the
    // slot would then use pause_ and chart_ before they exist. While paused, a new choice only
    // marks the chart as due and shows when the pause ends.
    connect(window_, &QComboBox::currentIndexChanged, this, [this] {
        chartDue_ = true;
        if (!pause_->isChecked())
            refreshChart();
    });
    pause_ = new QPushButton(QStringLiteral("Pause"), row);
    pause_->setCheckable(true);
    // Ending the pause draws at once, whether or not a read is waiting, so a window length chosen
    // during the pause appears without a tick's delay.
    connect(pause_, &QPushButton::toggled, this, [this](bool on) {
        if (!on)
            refreshChart();
    });
    ramp_ = new QComboBox(row);
    ramp_->setAccessibleName(QStringLiteral("Reference ramp"));
    ramp_->addItem(QStringLiteral("none"));
    for (int c = 0; c < ScanStore::kMaxChannels; ++c)
        ramp_->addItem(QStringLiteral("Ch %1").arg(c));
    // Entry 0 is "none", so channel c is entry c + 1: channel 3 is entry 4, and the slot below
    // turns 4 back into 3. Set before connecting, so that showing the run's present choice does
    // not write it back to the run.
    ramp_->setCurrentIndex(run_.rampChannel() ? *run_.rampChannel() + 1 : 0);
    connect(ramp_, &QComboBox::currentIndexChanged, this, [this](int index) {
        run_.setRampChannel(index > 0 ? std::optional<int>(index - 1) : std::nullopt);
    });
    layout->addWidget(new QLabel(QStringLiteral("Show:"), row));
    layout->addWidget(window_);
    layout->addWidget(pause_);
    // It takes the row's spare width and wraps only where there is too little: the row is
    // no wider than a narrow window.
    auto *rampLabel = new QLabel(QStringLiteral("Reference ramp (from the next start):"), row);
    rampLabel->setWordWrap(true);
    rampLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(rampLabel, 1);
    layout->addWidget(ramp_);
    return row;
}

QWidget *StreamMonitor::createChartSide()
{
    auto *side = new QWidget(this);
    auto *column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(createControls());
    record_ = new RecordPanel(
        run_, {libraryFile_.toStdString(), QCoreApplication::applicationVersion().toStdString()},
        side);
    column->addWidget(record_);
    connect(record_, &RecordPanel::viewRequested, this, &StreamMonitor::openViewer);
    chart_ = new StripChart(side);
    column->addWidget(chart_, 1);
    channels_ = new ChannelTable(side);
    channels_->setMaximumHeight(180);
    column->addWidget(channels_);
    return side;
}

// Drops the scans of the run before. The store goes by the real rate the run reports, and the
// chart is due even before a read comes, so the old curve goes away.
void StreamMonitor::startStore(const acquisition::RunStart &start)
{
    store_.reset(start.realRateHz, start.settings.channelCount);
    chartDue_ = true;
}

QStringList StreamMonitor::channelNames() const
{
    QStringList names;
    for (int c = 0; c < store_.channels(); ++c)
        names << QStringLiteral("Ch %1").arg(c);
    return names;
}

void StreamMonitor::runStarted(const acquisition::RunStart &start)
{
    startStore(start);
}

// An empty read adds nothing to draw and leaves chartDue_ as it was. The gaps are not used here,
// as refreshFigures() takes them from the run's health.
void StreamMonitor::readDone(const acquisition::ReadEvent &read, std::span<const acquisition::Gap>)
{
    if (read.scans == 0)
        return;
    store_.append(read.firstScan, read.scans, read.channelCount, read.delivered());
    chartDue_ = true;
}

// The store keeps its scans until the next start, so the chart goes on showing the ended run.
void StreamMonitor::runEnded(std::span<const acquisition::Gap>)
{
    chartDue_ = true;
}

void StreamMonitor::refreshOnTimer()
{
    // A hidden window does no drawing and its tick count stands still. chartDue_ stays set
    // meanwhile, so the first tick after it is shown again draws what has come in.
    if (!isVisible())
        return;
    // With a tick of 50 ms, ticks 4, 8 and 12 refresh the figures (every 200 ms) and ticks 8 and
    // 16 the table too (every 400 ms). The chart goes first because the table reads the chart's
    // view, which then has its totals from this same tick.
    const bool figures = ++ticks_ % kFiguresEvery == 0;
    if (chartDue_ && !pause_->isChecked())
        refreshChart(figures);
    if (figures)
        refreshFigures(ticks_ % (kFiguresEvery * kTableEvery) == 0);
}

void StreamMonitor::refreshChart(bool totals)
{
    chartDue_ = false;
    // The entries stand in the order of kWindowSeconds, so the index is the store's level: entry
    // 1, "last 10 s", is level 1. No selection (-1) counts as level 0.
    const auto level = std::size_t(std::max(window_->currentIndex(), 0));
    // takeView() leaves the chart without its view, so setView() has to follow before anything
    // reads or paints it.
    ChartView view = follow(chart_->takeView(), store_, level, chart_->plotWidth(), totals);
    chart_->setView(std::move(view), channelNames());
}

void StreamMonitor::refreshFigures(bool table)
{
    const acquisition::StreamHealth &h = run_.health();
    // When the library is not counted the tally is only a placeholder: healthFigures() gets null
    // instead, which keeps "not counted" apart from a count of zero.
    const device::CountingLibrary::StartTally calls =
        failures_ ? failures_->sinceLastStart() : device::CountingLibrary::StartTally{};
    figures_->show(healthFigures(h, failures_ ? &calls : nullptr));
    // The second value is the highest backlog as a share of the capacity, 500 of 2000 scans giving
    // 0.25. Without a capacity it is 0, which avoids dividing by zero.
    gauge_->setFill(h.backlogFraction(),
                    h.capacityScans ? double(h.backlogHighWater) / double(h.capacityScans) : 0.0);
    gaps_->show(h.gaps);
    // Taken from the view on display and not from the store, so during a pause the table still
    // agrees with the chart.
    if (table)
        channels_->show(chart_->view(), channelNames());
}

viewer::ViewerWindow *StreamMonitor::openViewer(const QString &path)
{
    // Each call makes a new viewer. The window flag keeps it from being drawn inside this widget,
    // its parent, and is set before show(). It deletes itself on closing, so a caller must not
    // keep the returned pointer beyond that.
    auto *window = new viewer::ViewerWindow(this);
    window->setWindowFlag(Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    if (path.isEmpty()) {
        window->askToOpen();
        return window;
    }
    // The recorder is this process's: the viewer follows its file until it stops.
    QPointer<RecordPanel> panel(record_);
    // The viewer may call this after the panel is gone, when the QPointer is null and the answer
    // is false. The path is compared because the panel reports the recording last started: once
    // another file is being recorded, this one is finished.
    window->openFile(path, [panel, path] {
        const auto status = panel ? panel->recordingStatus() : std::nullopt;
        return status && status->state == recorder::RecorderStatus::State::Recording &&
               QString::fromStdString(status->path) == path;
    });
    return window;
}

} // namespace monitor
