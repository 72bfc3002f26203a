#pragma once

#include "option_modes.h"

#include <QCommandLineParser>
#include <QString>

#include <variant>

namespace cli {

// The mode the parsed options ask for, or what is wrong: two modes at once, or an option that
// belongs to none of the modes asked for. No option is ever ignored.
std::variant<Mode, QString> chooseMode(const QCommandLineParser &parser);

} // namespace cli
