/*
 * Lets the user start, stop and view a recording of an acquisition run while a label shows its
 * progress. Starting creates a recorder for the chosen path and registers it as a listener of the
 * run; stopping unregisters it and then stops it. A timer polls the recorder's status, and the
 * same poll notices a recording that failed and gives the Record button back. The last recorder is
 * kept after it ends, so its path and status stay readable until another replaces it.
 */
#include "record_panel.h"

#include "dropped_reads.h"
#include "recording_name.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include <chrono>

namespace monitor {

namespace {

QString askForFile(QWidget *parent, const QString &suggested)
{
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Record to"), suggested,
                                        QStringLiteral("HDF5 recordings (*.h5)"));
}

} // namespace

QString recordingStatusText(const recorder::RecorderStatus &s)
{
    using State = recorder::RecorderStatus::State;
    // Idle is settled here by whether a path is set; its case in the switch below is never
    // reached.
    if (s.state == State::Idle)
        return s.path.empty() ? QStringLiteral("Not recording")
                              : QStringLiteral("Waiting for the next start");
    const QString figures = QStringLiteral("%1, %2 scans/s, %3 gaps, %4 reads dropped")
                                .arg(QLocale::system().formattedDataSize(qint64(s.bytesWritten)))
                                .arg(qRound64(s.scansPerSecond))
                                .arg(s.gaps)
                                .arg(s.droppedReads);
    const QString dropped =
        QString::fromStdString(recorder::droppedReadsText(s.droppedReads, s.droppedScans));
    switch (s.state) {
    case State::Recording:
        return QStringLiteral("Recording: ") + figures;
    case State::Finished:
        // A file that misses reads is no plain success.
        if (!dropped.isEmpty())
            return QStringLiteral("Finished, incomplete: %1. %2").arg(dropped, figures);
        return QStringLiteral("Finished: ") + figures;
    case State::Failed:
    case State::Idle:
        break;
    }
    // Only Failed gets this far, and its text is built around the recorder's error instead of the
    // figures.
    const QString error = QString::fromStdString(s.error);
    if (dropped.isEmpty())
        return error;
    // Supplies the full stop only when the error lacks one: "Disk full" and "Disk full." both
    // continue as "Disk full. Before it stopped, ...".
    return error + (error.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(". ")) +
           QStringLiteral("Before it stopped, %1.").arg(dropped);
}

// The run must outlive the panel, whose destructor still calls it. The file dialog is held as a
// callable, so startRecording does not depend on which chooser it asks.
RecordPanel::RecordPanel(acquisition::AcquisitionRun &run, recorder::RecordingInfo info,
                         QWidget *parent)
    : QWidget(parent), run_(run), info_(std::move(info)), chooser_(askForFile)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    record_ = new QPushButton(QStringLiteral("Record..."), this);
    stop_ = new QPushButton(QStringLiteral("Stop"), this);
    stop_->setEnabled(false);
    view_ = new QPushButton(QStringLiteral("View"), this);
    view_->setEnabled(false);
    open_ = new QPushButton(QStringLiteral("Open Recording..."), this);
    status_ = new QLabel(QStringLiteral("Not recording"), this);
    status_->setAccessibleName(QStringLiteral("Recording"));
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Why a recording stopped and what became of its file can take two lines.
    status_->setWordWrap(true);
    layout->addWidget(record_);
    layout->addWidget(stop_);
    layout->addWidget(status_, 1);
    layout->addWidget(view_);
    layout->addWidget(open_);
    connect(record_, &QPushButton::clicked, this, &RecordPanel::startRecording);
    connect(view_, &QPushButton::clicked, this, [this] {
        if (recorder_)
            emit viewRequested(QString::fromStdString(recorder_->status().path));
    });
    // Sends the same signal as View, but with an empty path because no file has been picked at
    // this point.
    connect(open_, &QPushButton::clicked, this, [this] { emit viewRequested(QString()); });
    connect(stop_, &QPushButton::clicked, this, &RecordPanel::stopRecording);
    // Only configured here; the timer runs from a start until a stop or a failure.
    statusTimer_.setInterval(kStatusIntervalMs);
    connect(&statusTimer_, &QTimer::timeout, this, &RecordPanel::refreshStatus);
}

RecordPanel::~RecordPanel()
{
    // Unregisters before the recorder is destroyed, or the run would be left with a dangling
    // listener. After stopRecording this is a second removal, so removeListener must accept a
    // listener that is already gone.
    if (recorder_)
        run_.removeListener(*recorder_);
}

void RecordPanel::startRecording()
{
    const QString suggested = QDir::current().filePath(
        QString::fromStdString(recorder::defaultRecordingName(std::chrono::system_clock::now())));
    const QString path = chooser_(this, suggested);
    // Cancelling leaves everything as it was, including the previous recorder and its status.
    if (path.isEmpty())
        return;
    // The assignment below destroys the old recorder, which may still be registered if it failed
    // instead of being stopped.
    if (recorder_)
        run_.removeListener(*recorder_);
    recorder_ = std::make_unique<recorder::Recorder>(recorder::RecorderOptions{
        .path = path.toStdString(), .info = info_, .beforeEachWrite = beforeEachWrite_});
    // A run already on is recorded from its next read; otherwise from the next start.
    if (run_.running())
        recorder_->start(run_.runStart());
    // Comes after start(), so a recorder that joins a running run knows the run's start before it
    // is handed any read.
    run_.addListener(*recorder_);
    record_->setEnabled(false);
    stop_->setEnabled(true);
    // Stays enabled from now on, since recorder_ is never cleared once set.
    view_->setEnabled(true);
    statusTimer_.start();
    refreshStatus();
}

void RecordPanel::stopRecording()
{
    if (!recorder_)
        return;
    // Removed first, so the run delivers no further reads to a recorder that is being stopped.
    run_.removeListener(*recorder_);
    recorder_->stop();
    statusTimer_.stop();
    record_->setEnabled(true);
    stop_->setEnabled(false);
    // With the timer off no later poll replaces the text, so the status read here, after stop(),
    // is what stays on show.
    refreshStatus();
}

std::optional<recorder::RecorderStatus> RecordPanel::recordingStatus() const
{
    // Empty only before the first recording; a stopped or failed one still reports its last
    // status.
    if (!recorder_)
        return std::nullopt;
    return recorder_->status();
}

void RecordPanel::refreshStatus()
{
    if (!recorder_)
        return;
    // One snapshot serves both the text and the buttons, so they cannot disagree if the state
    // changes meanwhile.
    const recorder::RecorderStatus status = recorder_->status();
    const bool failed = status.state == recorder::RecorderStatus::State::Failed;
    QString text = recordingStatusText(status);
    if (!failed)
        text = QString::fromStdString(status.path) + QStringLiteral(" - ") + text;
    status_->setText(text);
    // A failed recording has stopped by itself; another may be started, say once there is room.
    if (failed) {
        // The recorder stays registered with the run here; the next startRecording or the
        // destructor removes it.
        statusTimer_.stop();
        record_->setEnabled(true);
        stop_->setEnabled(false);
    }
}

} // namespace monitor
