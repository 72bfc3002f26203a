#pragma once

#include "cli_options.h"
#include "option_modes.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace cli {

// One command-line option: the modes it belongs to, how it reads and what it does to the
// options. A new option is one more row (and a field of Options when it needs one).
struct OptionRow {
    QStringList names;
    Modes modes;       // given in any other mode, it is a usage error
    QString valueName; // empty for a flag
    QString description;
    // Applies the value; returns what is wrong with it, or nothing.
    std::function<std::optional<QString>(Options &, const QString &value)> apply;
};

// In the order they apply: the preset first, so that the single settings override it.
const std::vector<OptionRow> &optionTable();

} // namespace cli
