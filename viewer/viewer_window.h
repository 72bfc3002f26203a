#pragma once

#include "recording_view.h"

#include <QMainWindow>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class FigureLabel;
class QAction;
class QListWidget;

namespace viewer {

class CursorPanel;
class OverviewStrip;
class TraceView;

// The recording viewer: the traces of the channels chosen, the overview of the whole
// recording, two cursors with their figures, markers with a note, export of the span between
// the cursors, and following a recording still being written.
class ViewerWindow : public QMainWindow {
    Q_OBJECT
public:
    // Asks for a file: (parent, caption, suggested, filter) -> path, empty for none.
    using FileChooser =
        std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;
    // Asks for a marker's note; nullopt cancels.
    using NoteAsker = std::function<std::optional<QString>(QWidget *, const QString &suggested)>;
    // Refreshes of a recording still being written: about three a second.
    static constexpr int kFollowIntervalMs = 300;

    explicit ViewerWindow(QWidget *parent = nullptr);
    ~ViewerWindow() override;

    // Whether this process still writes the recording (another process's writer the
    // recording view sees by itself).
    using StillWritten = std::function<bool()>;

    // Opens a recording in place of the one shown; false (with the reason shown) when it
    // cannot be read. Follows it while it is being written.
    bool openFile(const QString &path, StillWritten stillWritten = {});
    void setOpenChooser(FileChooser chooser) { openChooser_ = std::move(chooser); }
    void setSaveChooser(FileChooser chooser) { saveChooser_ = std::move(chooser); }
    void setNoteAsker(NoteAsker asker) { noteAsker_ = std::move(asker); }

    TraceView *traces() const { return traces_; }
    OverviewStrip *overview() const { return overview_; }
    CursorPanel *cursorPanel() const { return cursors_; }
    QListWidget *channelList() const { return channels_; }
    QListWidget *markerList() const { return markerList_; }
    recorder::RecordingView &recording() { return view_; }
    const QString &lastError() const { return lastError_; }

    // What the menus do, for the keyboard and for tests.
    void askToOpen();
    void addMarker();
    void removeMarker(int row);
    bool saveMarkers();
    bool exportCsv();
    bool exportRecording();
    void followTick();

signals:
    // A recording could not be opened, saved into or exported from; `what` names the file.
    void failed(const QString &what);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createMenus();
    QWidget *createSide();
    void showRecording();
    void channelsChanged();
    void spanChanged();
    void updateFigures();
    void showMarkers();
    void showInfo();
    void fail(const QString &what);
    bool beingWritten() const;
    bool exportSpan(bool csv);
    QStringList shownNames() const;
    std::vector<int> shownChannels() const;

    recorder::RecordingView view_;
    std::vector<recorder::ViewMarker> markers_;
    bool markersChanged_ = false;
    QString lastError_;
    FileChooser openChooser_;
    FileChooser saveChooser_;
    NoteAsker noteAsker_;
    StillWritten stillWritten_;
    QTimer follow_;
    int followTicks_ = 0;

    TraceView *traces_ = nullptr;
    OverviewStrip *overview_ = nullptr;
    CursorPanel *cursors_ = nullptr;
    QListWidget *channels_ = nullptr;
    QListWidget *markerList_ = nullptr;
    FigureLabel *info_ = nullptr;
    QAction *wallClock_ = nullptr;
    QAction *fitVolts_ = nullptr;
};

} // namespace viewer
