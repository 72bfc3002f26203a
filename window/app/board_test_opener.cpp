/*
 * Creates the test window on the first open, brings the same one forward on later calls, and ties
 * its life to the form's. The window asks back through refusal, and its started and ended signals
 * hold and release the form's device calls. Closing it deletes it, which clears the QPointer, so
 * the next open makes a new one.
 */
#include "board_test_opener.h"

#include "acquisition_run.h"
#include "main_window.h"
#include "open_beside.h"
#include "paint_box.h"

#include <QAction>
#include <QEvent>

BoardTestOpener::BoardTestOpener(TForm1 &form, device::DeviceLibrary &device, QString libraryFile)
    : form_(form), device_(device), libraryFile_(std::move(libraryFile))
{
    // On the result panel: its context menu lists it, and its shortcut works in the window.
    auto *action = new QAction(QStringLiteral("Board Test..."), form.ResultPaint);
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, &BoardTestOpener::open);
    // Being the action's parent is not enough: the shortcut works only through a widget the action
    // was added to.
    form.ResultPaint->addAction(action);
    form.installEventFilter(this);
}

// A window of its own, not a child of the form: it goes first, ending its run.
BoardTestOpener::~BoardTestOpener()
{
    // Deleted while this object's connections still stand, so an `ended` raised on the way would
    // still release the form.
    delete window_;
}

bool BoardTestOpener::eventFilter(QObject *watched, QEvent *event)
{
    // Without a parent the window would stay open after the form. The event itself goes on to the
    // form as usual.
    if (watched == &form_ && event->type() == QEvent::Close && window_)
        window_->close();
    return false;
}

// Empty when nothing stands in the way.
QString BoardTestOpener::refusal() const
{
    if (form_.run().running())
        return QStringLiteral("the main window's acquisition is running; press End there first");
    return {};
}

board_test_window::BoardTestWindow *BoardTestOpener::open()
{
    if (!window_) {
        window_ = new board_test_window::BoardTestWindow(
            device_, TForm1::steadyCounter(), QStringLiteral(RING_ETEST_VERSION), libraryFile_);
        window_->setAttribute(Qt::WA_DeleteOnClose);
        // A callback, not a fixed text, so that it reads the run's state at the moment the window
        // asks.
        window_->setRefusal([this] { return refusal(); });
        connect(window_, &board_test_window::BoardTestWindow::started, this,
                [this] { form_.holdDevice(QStringLiteral("the board test is using the device")); });
        connect(window_, &board_test_window::BoardTestWindow::ended, this,
                [this] { form_.releaseDevice(); });
        // Only for a new window: one already open stays where the user has put it.
        placeBesideMainWindow(form_, *window_);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
    return window_;
}
