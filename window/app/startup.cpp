/*
 * Carries the program from its command line to its exit code, taking each early way out before the
 * work it makes unnecessary. Help and version are answered without QApplication; then the display
 * is checked, QApplication is built, and the arguments are parsed again with Qt's own options
 * gone. The viewer branch leaves before a device library is loaded. Otherwise one loaded library
 * serves the counting wrapper, the main window and the two openers, which live on the stack of
 * runWindowProgram until the event loop returns.
 */
#include "startup.h"

#include "board_test_opener.h"
#include "command_line.h"
#include "counting_library.h"
#include "display_check.h"
#include "display_options.h"
#include "library_choice.h"
#include "load_report.h"
#include "main_window.h"
#include "monitor_opener.h"
#include "style_choice.h"
#include "viewer_alone.h"
#include "window_exit_codes.h"
#include "window_placement.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QStyleFactory>

#include <cstdio>
#include <cstdlib>

namespace {

// Serves twice in placeOnScreen: it picks the screen and is the position to be fitted there.
constexpr QPoint kDesignedPosition{287, 290};

void printLine(const QString &line)
{
    std::fprintf(stderr, "%s\n", qPrintable(line));
}

// Reads argv directly because no application object exists yet to supply the arguments.
QStringList argumentsOf(int argc, char **argv)
{
    QStringList out;
    for (int i = 0; i < argc; ++i)
        out << QString::fromLocal8Bit(argv[i]);
    return out;
}

// While the application object connects to the display, a failure to connect is a fatal
// message followed by abort(); this turns it into the one line and an ordinary exit.
void platformFailureHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Messages below fatal are printed in Qt's usual format and start-up goes on.
    if (type != QtFatalMsg) {
        printLine(qFormatLogMessage(type, context, text));
        return;
    }
    printLine(startup::noDisplayLine(QStringLiteral("the display could not be opened")));
    // Leaves at once, without destructors or exit handlers; returning from here would let Qt go on
    // to abort().
    std::_Exit(exit_code::kNoDisplay);
}

int showHelp(int &argc, char **argv, const startup::CommandLine &commandLine)
{
    QCoreApplication core(argc, argv); // for the program's name in the usage line
    std::fputs(qPrintable(commandLine.helpText()), stdout);
    return exit_code::kClosed;
}

// The warnings go to stderr, which keeps them out of the version text on stdout.
void warnPassedOver(const device::VortaqLoad &load)
{
    for (const std::string &warning : device::passedOverWarnings(load))
        printLine(QStringLiteral("ring-etest: warning: ") + QString::fromStdString(warning));
}

// Needs the QApplication for its message box. The line on stderr comes first, since box.exec()
// blocks until the user answers.
int reportUnusableLibrary(const device::VortaqLoad &load)
{
    const QString failure = QString::fromStdString(device::loadFailureText(load));
    printLine(QStringLiteral("ring-etest: ") + failure);
    // Only the first letter is raised for the box: "cannot open" would become "Cannot open".
    QString details = failure.left(1).toUpper() + failure.mid(1) +
                      QStringLiteral("\n\nThe program needs a device library with all nine calls "
                                     "of the device interface. Put the folder of such a library "
                                     "first on LD_LIBRARY_PATH, or reinstall the program.");
    for (const std::string &warning : device::passedOverWarnings(load))
        details += QStringLiteral("\n\n") + QString::fromStdString(warning);
    QMessageBox box(QMessageBox::Critical, QStringLiteral("ring-etest: device library"), details,
                    QMessageBox::Ok);
    box.exec();
    return exit_code::kDeviceLibrary;
}

void placeOnScreen(QWidget &window)
{
    // screenAt() gives null when the point lies on no screen; the primary screen then stands in.
    // With no screen at all the window is not moved.
    const QScreen *screen = QGuiApplication::screenAt(kDesignedPosition);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        window.move(startup::fittedPosition(kDesignedPosition, window.frameGeometry().size(),
                                            screen->availableGeometry()));
}

} // namespace

int runWindowProgram(int &argc, char **argv)
{
    // The window keeps its pixel geometry whatever the screen's scale.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    sendPixelsOverTheConnection();
    // Copied before QApplication is built, because its constructor removes the options it
    // recognises from argv. The style check below still needs to see them.
    const QStringList arguments = argumentsOf(argc, argv);
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    startup::CommandLine commandLine;
    commandLine.parse(arguments); // Qt's options are still there: errors wait for the final parse
    if (commandLine.helpRequested())
        return showHelp(argc, argv, commandLine);
    // Also works without a display. The load result is passed on whether or not it succeeded, and
    // the exit code is the same in both cases.
    if (commandLine.versionRequested()) {
        const device::VortaqLoad load =
            device::loadVortaq(device::libraryToOpen(commandLine.deviceLibrary()));
        warnPassedOver(load);
        std::fputs(qPrintable(startup::versionText(load)), stdout);
        return exit_code::kClosed;
    }
    if (!startup::displayAvailable(arguments, environment)) {
        printLine(startup::noDisplayLine(QStringLiteral("DISPLAY and WAYLAND_DISPLAY are unset")));
        return exit_code::kNoDisplay;
    }

    // The handler covers only the construction of QApplication. Passing nullptr afterwards
    // restores Qt's default, so a later fatal message is not reported as a missing display.
    qInstallMessageHandler(platformFailureHandler);
    QApplication app(argc, argv);
    qInstallMessageHandler(nullptr);
    // The list now lacks the options Qt took, such as "-style Fusion", so whatever the parser
    // still rejects is a usage error. The queries further down read the result of this parse.
    if (!commandLine.parse(QCoreApplication::arguments())) {
        printLine(QStringLiteral("ring-etest: ") + commandLine.errorText() +
                  QStringLiteral(" Try --help."));
        return exit_code::kUsage;
    }
    // Ties the window to its desktop entry, and so to its name and icon, on the desktop.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.ringetest.RingETest"));
    // Takes the early copy of the arguments, as "-style" is gone from Qt's list by now.
    if (!startup::userChoseStyle(arguments, environment))
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (commandLine.viewRequested())
        return runViewerAlone(commandLine.viewFile());

    // Declared before the objects that use the library, so it is destroyed after them when the
    // function returns.
    const device::VortaqLoad load =
        device::loadVortaq(device::libraryToOpen(commandLine.deviceLibrary()));
    warnPassedOver(load);
    if (!load.ok())
        return reportUnusableLibrary(load);
    device::CountingLibrary counting(*load.library); // the monitor shows every failing result
    TForm1 form(counting);
    // Set before the monitor or board test can open and before the event loop runs.
    if (const std::optional<int> ramp = commandLine.rampChannel())
        form.run().setRampChannel(*ramp);
    MonitorOpener opener(form, &counting, QString::fromStdString(load.file));
    BoardTestOpener boardTest(form, counting, QString::fromStdString(load.file));
    placeOnScreen(form);
    form.show();
    if (commandLine.monitorRequested())
        opener.open();
    if (commandLine.boardTestRequested())
        boardTest.open();
    return QApplication::exec();
}
