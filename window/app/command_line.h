#pragma once

#include "vortaq_loader.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

#include <optional>
#include <string>

namespace startup {

// The window program's own options: --help, --version, --monitor, --board-test-window,
// --ramp-channel, --device-library, and --view [FILE] for the recording viewer alone. Qt's options
// (-style, -platform and the rest) are taken out of the arguments by the application object before
// the final parse.
class CommandLine {
public:
    CommandLine();

    // False for an unknown option, a ramp channel out of 0 to 15, an empty device library, or
    // any argument that is not an option but the one file --view may take.
    bool parse(const QStringList &arguments);
    bool helpRequested() const { return parser_.isSet(help_); }
    bool versionRequested() const { return parser_.isSet(version_); }
    bool monitorRequested() const { return parser_.isSet(monitor_); }
    bool boardTestRequested() const { return parser_.isSet(boardTest_); }
    bool viewRequested() const { return parser_.isSet(view_); }
    // The recording --view names; empty for none.
    QString viewFile() const;
    std::optional<int> rampChannel() const;
    // The --device-library value, when given.
    std::optional<std::string> deviceLibrary() const;
    QString errorText() const;
    // Needs an application object (for the program's name).
    QString helpText() const { return parser_.helpText(); }

private:
    QCommandLineParser parser_;
    QCommandLineOption help_;
    QCommandLineOption version_;
    QCommandLineOption monitor_;
    QCommandLineOption boardTest_;
    QCommandLineOption rampChannel_;
    QCommandLineOption deviceLibrary_;
    QCommandLineOption view_;
};

// "ring-etest VERSION" and the device library file the loader takes, or why there is none.
QString versionText(const device::VortaqLoad &load);

} // namespace startup
