#pragma once

#include "cli_options.h"

#include <QString>
#include <QStringList>

namespace cli {

struct ParseOutcome {
    enum class Kind { Run, Help, Version, UsageError };
    Kind kind = Kind::Run;
    Options options;
    QString text; // the help text, or what is wrong
};

// Reads the arguments, the program's name first. Never exits and never touches a device.
ParseOutcome parseArguments(const QStringList &arguments);

} // namespace cli
