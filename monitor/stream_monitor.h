#pragma once

#include "acquisition_run.h"
#include "counting_library.h"
#include "decimation.h"
#include "read_listener.h"
#include "scan_store.h"

#include <QString>
#include <QTimer>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace viewer {
class ViewerWindow;
}

namespace monitor {

class ChannelTable;
class FiguresPanel;
class FillGauge;
class GapList;
class RecordPanel;
class StripChart;

// The Stream Monitor window: listens to a run and never calls the device library. Each read
// only goes into the store; the chart and the figures catch up on their own timers, so the
// reads never wait for drawing however fast they come.
class StreamMonitor : public QWidget, private acquisition::ReadListener {
    Q_OBJECT
public:
    // 20 chart refreshes a second, the figures 5 and the channels' table 2.5: under X each
    // refresh costs the poll's process more than its drawing, and at the start-up values the
    // chart moves two or three pixel columns per refresh, the figures change faster than they
    // can be read.
    static constexpr int kChartIntervalMs = 50;
    static constexpr int kFiguresEvery = 4;
    static constexpr int kTableEvery = 2;

    // `failures` may be null when the library is not counted; `libraryFile` is shown as given.
    StreamMonitor(acquisition::AcquisitionRun &run, const device::CountingLibrary *failures,
                  const QString &libraryFile, QWidget *parent = nullptr);
    ~StreamMonitor() override;

    const ScanStore &store() const { return store_; }
    StripChart *chart() const { return chart_; }
    FiguresPanel *figures() const { return figures_; }
    GapList *gapList() const { return gaps_; }
    ChannelTable *channelTable() const { return channels_; }
    QComboBox *windowChoice() const { return window_; }
    QComboBox *rampChoice() const { return ramp_; }
    QPushButton *pauseButton() const { return pause_; }
    RecordPanel *recordPanel() const { return record_; }

    // The chart's and the figures' refresh, as the timer does them; the timer takes the
    // channels' totals over the window no more often than the figures show them.
    void refreshChart(bool totals = true);
    void refreshFigures(bool table = true);
    // A recording viewer of its own, on `path` (asking for a file when it is empty).
    viewer::ViewerWindow *openViewer(const QString &path);

private:
    void refreshOnTimer();
    void runStarted(const acquisition::RunStart &start) override;
    void readDone(const acquisition::ReadEvent &read,
                  std::span<const acquisition::Gap> gaps) override;
    void runEnded(std::span<const acquisition::Gap> settled) override;

    QWidget *createFigures();
    QWidget *createChartSide();
    QWidget *createControls();
    void startStore(const acquisition::RunStart &start);
    QStringList channelNames() const;

    acquisition::AcquisitionRun &run_;
    const device::CountingLibrary *failures_;
    ScanStore store_;
    bool chartDue_ = true;
    QTimer refreshTimer_;
    long ticks_ = 0;
    QString libraryFile_;

    FiguresPanel *figures_ = nullptr;
    FillGauge *gauge_ = nullptr;
    GapList *gaps_ = nullptr;
    StripChart *chart_ = nullptr;
    ChannelTable *channels_ = nullptr;
    QComboBox *window_ = nullptr;
    QComboBox *ramp_ = nullptr;
    QPushButton *pause_ = nullptr;
    RecordPanel *record_ = nullptr;
};

} // namespace monitor
