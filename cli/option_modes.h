#pragma once

#include <QString>

#include <initializer_list>
#include <vector>

namespace cli {

// What one call of the program does. --help and --version answer before any of them.
enum class Mode {
    Run,
    BoardTest,
    ExportCsv,
    PrintDefaultPlan,
    ListDevices,
    LineReport,
    Summary,
    SyncResults
};

// A set of modes: those an option belongs to.
class Modes {
public:
    constexpr Modes(std::initializer_list<Mode> modes)
    {
        for (const Mode m : modes)
            bits_ |= bit(m);
    }
    constexpr bool contains(Mode m) const { return (bits_ & bit(m)) != 0; }
    constexpr bool operator==(const Modes &) const = default;

private:
    static constexpr unsigned bit(Mode m) { return 1u << unsigned(m); }
    unsigned bits_ = 0;
};

inline constexpr Modes kEveryMode{
    Mode::Run,         Mode::BoardTest,  Mode::ExportCsv, Mode::PrintDefaultPlan,
    Mode::ListDevices, Mode::LineReport, Mode::Summary,   Mode::SyncResults};

struct ModeRow {
    Mode mode;
    QString selector; // the option that asks for it; empty for the run, which needs none
    int maxArguments; // arguments beside the options
};

// The run first: it is what no selector asks for.
const std::vector<ModeRow> &modeTable();
const ModeRow &modeRow(Mode mode);

// "a run", or the mode's option: "--board-test".
QString modeName(Mode mode);

// "[run]", "[run, --board-test]", "[all modes]": what --help shows before an option's text.
QString modesMark(Modes modes);

// The modes' names joined by `glue`: "a run and --board-test".
QString modeNames(Modes modes, const QString &glue);

} // namespace cli
