#include "mode_check.h"

#include "option_table.h"

#include <array>
#include <utility>

namespace cli {
namespace {

// Options of two modes that do the same there: given in the other's mode, the message names
// the one that belongs. A run's recording and a board test's samples are both HDF5 files, but
// of different layouts: one is never quietly written for the other.
constexpr std::array<std::pair<const char *, const char *>, 1> kCounterparts{{
    {"record", "raw"},
}};

const OptionRow *rowNamed(const QString &name)
{
    for (const OptionRow &row : optionTable())
        if (row.names.contains(name))
            return &row;
    return nullptr;
}

// "; for --board-test, use --raw OUT.h5", when the mode has an option for what `row` does.
QString counterpartHint(const OptionRow &row, Mode mode)
{
    for (const auto &[a, b] : kCounterparts) {
        const QString other = row.names.contains(QLatin1String(a))   ? QLatin1String(b)
                              : row.names.contains(QLatin1String(b)) ? QLatin1String(a)
                                                                     : QString();
        const OptionRow *counterpart = other.isEmpty() ? nullptr : rowNamed(other);
        if (counterpart && counterpart->modes.contains(mode))
            return QStringLiteral("; for %1, use --%2 %3")
                .arg(modeName(mode), other, counterpart->valueName);
    }
    return {};
}

QString foreignOption(const OptionRow &row, Mode mode)
{
    const QString option = QStringLiteral("--") + row.names.first();
    // A run is what no mode option asks for: the fix is the mode the option needs.
    const QString what =
        mode == Mode::Run
            ? QStringLiteral("%1 needs %2: a run does not take it")
                  .arg(option, modeNames(row.modes, QStringLiteral(" or ")))
            : QStringLiteral("%1 does not apply to %2: it is an option of %3")
                  .arg(option, modeName(mode), modeNames(row.modes, QStringLiteral(" and ")));
    return what + counterpartHint(row, mode);
}

} // namespace

std::variant<Mode, QString> chooseMode(const QCommandLineParser &parser)
{
    const ModeRow *chosen = &modeTable().front();
    for (const ModeRow &row : modeTable()) {
        if (row.selector.isEmpty() || !parser.isSet(row.selector))
            continue;
        if (!chosen->selector.isEmpty())
            return QStringLiteral("--%1 and --%2 exclude each other: give one")
                .arg(chosen->selector, row.selector);
        chosen = &row;
    }
    for (const OptionRow &row : optionTable())
        if (parser.isSet(row.names.first()) && !row.modes.contains(chosen->mode))
            return foreignOption(row, chosen->mode);
    return chosen->mode;
}

} // namespace cli
