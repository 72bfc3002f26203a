#pragma once

#include "cli_environment.h"

#include <QStringList>

namespace cli {

// The whole program without its entry: reads the arguments, runs and reports. Returns the
// exit status.
int runProgram(const QStringList &arguments, Environment &environment);

} // namespace cli
