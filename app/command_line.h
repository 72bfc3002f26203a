#pragma once

#include "vortaq_loader.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

namespace startup {

// The window program's own options: --help and --version. Qt's options (-style, -platform and
// the rest) are taken out of the arguments by the application object before the final parse.
class CommandLine {
public:
    CommandLine();

    // False for an unknown option or any argument that is not an option.
    bool parse(const QStringList &arguments);
    bool helpRequested() const { return parser_.isSet(help_); }
    bool versionRequested() const { return parser_.isSet(version_); }
    QString errorText() const;
    // Needs an application object (for the program's name).
    QString helpText() const { return parser_.helpText(); }

private:
    QCommandLineParser parser_;
    QCommandLineOption help_;
    QCommandLineOption version_;
};

// "ring-etest VERSION" and the device library file the loader takes, or why there is none.
QString versionText(const device::VortaqLoad &load);

} // namespace startup
