#pragma once

#include "stream_monitor.h"

#include <QObject>
#include <QPointer>
#include <QString>

class TForm1;
namespace device {
class CountingLibrary;
}

// Opens the one Stream Monitor of a window: Ctrl+M, or "Stream Monitor..." from the result
// panel's context menu. Closing the monitor deletes it and leaves the run alone.
class MonitorOpener : public QObject {
    Q_OBJECT
public:
    MonitorOpener(TForm1 &form, const device::CountingLibrary *failures, QString libraryFile);
    ~MonitorOpener() override;

    // Shows the monitor, creating it when none is open, and brings it to the front.
    monitor::StreamMonitor *open();
    monitor::StreamMonitor *monitor() const { return monitor_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TForm1 &form_;
    const device::CountingLibrary *failures_;
    QString libraryFile_;
    QPointer<monitor::StreamMonitor> monitor_;
};
