#include "viewer_alone.h"

#include "viewer_window.h"
#include "window_exit_codes.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int runViewerAlone(const QString &file)
{
    // Its own desktop entry gives the viewer its name and icon on the desktop.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.ringetest.RingETest.Viewer"));
    viewer::ViewerWindow window;
    QObject::connect(&window, &viewer::ViewerWindow::failed, [](const QString &what) {
        std::fprintf(stderr, "ring-etest: %s\n", qPrintable(what));
    });
    window.show();
    if (!file.isEmpty())
        // Once the window is up, so that a summary built on opening shows its progress.
        QTimer::singleShot(0, &window, [&window, file] { window.openFile(file); });
    QApplication::exec();
    return exit_code::kClosed;
}
