#include "monitor_opener.h"

#include "main_window.h"
#include "paint_box.h"
#include "stream_monitor.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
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
        placeBesideForm();
    }
    monitor_->show();
    monitor_->raise();
    monitor_->activateWindow();
    return monitor_;
}

// Right of the form where the screen has some room, so the form's controls stay in view.
void MonitorOpener::placeBesideForm()
{
    // A Wayland compositor places windows itself and tells no client where: room beside the
    // form cannot be known, and shrinking the monitor to it would only cost its size.
    if (QGuiApplication::platformName().startsWith(u"wayland"))
        return;
    const QScreen *screen = form_.screen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    const QPoint at = form_.frameGeometry().topRight() + QPoint(8, 0);
    if (free.right() - at.x() < kLeastRoom)
        return;
    monitor_->resize(std::min(monitor_->width(), free.right() - at.x()),
                     std::min(monitor_->height(), free.bottom() - at.y()));
    monitor_->move(at);
}
