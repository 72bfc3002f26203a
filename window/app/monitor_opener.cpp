#include "monitor_opener.h"

#include "main_window.h"
#include "open_beside.h"
#include "paint_box.h"
#include "stream_monitor.h"

#include <QEvent>
#include <QMenu>
#include <QShortcut>

MonitorOpener::MonitorOpener(TForm1 &form, const device::CountingLibrary *failures,
                             QString libraryFile)
    : form_(form), failures_(failures), libraryFile_(std::move(libraryFile))
{
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_M), &form);
    connect(shortcut, &QShortcut::activated, this, &MonitorOpener::open);
    form.installEventFilter(this);
    form.ResultPaint->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(form.ResultPaint, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        QMenu menu;
        menu.addAction(QStringLiteral("Stream Monitor..."), this, &MonitorOpener::open);
        menu.addActions(form_.ResultPaint->actions()); // what other windows offer there
        menu.exec(form_.ResultPaint->mapToGlobal(at));
    });
}

// The monitor is a window of its own, not a child of the form; it must go before the run.
MonitorOpener::~MonitorOpener()
{
    delete monitor_;
}

// Closing the form ends the program as before: the monitor closes with it.
bool MonitorOpener::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &form_ && event->type() == QEvent::Close && monitor_)
        monitor_->close();
    return false;
}

monitor::StreamMonitor *MonitorOpener::open()
{
    if (!monitor_) {
        monitor_ = new monitor::StreamMonitor(form_.run(), failures_, libraryFile_);
        monitor_->setAttribute(Qt::WA_DeleteOnClose);
        placeBesideMainWindow(form_, *monitor_);
    }
    monitor_->show();
    monitor_->raise();
    monitor_->activateWindow();
    return monitor_;
}
