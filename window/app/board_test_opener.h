#pragma once

#include "board_test_window.h"

#include <QObject>
#include <QPointer>
#include <QString>

class TForm1;
namespace device {
class DeviceLibrary;
}

// Opens the one Board Test window of a window: Ctrl+T, or "Board Test..." from the result
// panel's context menu. One user of the device at a time: the test refuses to start while
// the window's run is on, and holds the window's device calls while it runs.
class BoardTestOpener : public QObject {
    Q_OBJECT
public:
    BoardTestOpener(TForm1 &form, device::DeviceLibrary &device, QString libraryFile);
    ~BoardTestOpener() override;

    board_test_window::BoardTestWindow *open();
    board_test_window::BoardTestWindow *window() const { return window_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString refusal() const;

    TForm1 &form_;
    device::DeviceLibrary &device_;
    QString libraryFile_;
    QPointer<board_test_window::BoardTestWindow> window_;
};
