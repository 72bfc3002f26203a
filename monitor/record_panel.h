#pragma once

#include "acquisition_run.h"
#include "recorder.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace monitor {

// Records the run to an HDF5 file: Record asks for a file and starts (at once when a run is
// on, else with the next start), Stop writes what is queued and closes the file. Shows the
// recording's size, rate, gaps, dropped reads and any error. The reads never wait for it.
// View asks for the recording last started to be shown in the viewer (while it is still being
// written too), Open Recording... for any recording.
class RecordPanel : public QWidget {
    Q_OBJECT
public:
    // Asks for the file, offering `suggested`; an empty answer records nothing.
    using FileChooser = std::function<QString(QWidget *parent, const QString &suggested)>;
    static constexpr int kStatusIntervalMs = 500;

    RecordPanel(acquisition::AcquisitionRun &run, recorder::RecordingInfo info,
                QWidget *parent = nullptr);
    ~RecordPanel() override;

    void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
    // Runs on the writer thread of each recording started after this, before each read is
    // written: lets tests play a disk that falls behind.
    void setBeforeEachWrite(std::function<void()> hook) { beforeEachWrite_ = std::move(hook); }
    QPushButton *recordButton() const { return record_; }
    QPushButton *stopButton() const { return stop_; }
    QPushButton *viewButton() const { return view_; }
    QPushButton *openButton() const { return open_; }
    QLabel *statusLabel() const { return status_; }
    // The status of the recording last started; nothing before the first.
    std::optional<recorder::RecorderStatus> recordingStatus() const;
    void refreshStatus();

signals:
    // A recording to show in the viewer; an empty path lets the viewer ask for one.
    void viewRequested(const QString &path);

private:
    void startRecording();
    void stopRecording();

    acquisition::AcquisitionRun &run_;
    recorder::RecordingInfo info_;
    FileChooser chooser_;
    std::function<void()> beforeEachWrite_;
    std::unique_ptr<recorder::Recorder> recorder_;
    QTimer statusTimer_;
    QPushButton *record_ = nullptr;
    QPushButton *stop_ = nullptr;
    QPushButton *view_ = nullptr;
    QPushButton *open_ = nullptr;
    QLabel *status_ = nullptr;
};

// What the panel shows of a recording's status.
QString recordingStatusText(const recorder::RecorderStatus &status);

} // namespace monitor
