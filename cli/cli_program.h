#pragma once

#include "argument_parser.h"
#include "cli_environment.h"

#include <QStringList>

#include <optional>

namespace cli {

// The answer to arguments that need no device: the help, the version or a usage error, written
// to `out` or `err`; nothing when they ask for a mode. Returns the exit status.
std::optional<int> answerWithoutDevice(const ParseOutcome &parsed, TextSink &out, TextSink &err,
                                       const QString &version);

// The whole program without its entry: reads the arguments, runs and reports. Returns the
// exit status.
int runProgram(const QStringList &arguments, Environment &environment);

} // namespace cli
