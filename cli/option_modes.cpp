/*
 * Gives each mode its selector option and argument limit and builds the mode names shown to users,
 * all from one table whose row order is also the order of the names in a list.
 */
#include "option_modes.h"

#include <QStringList>

namespace cli {

// Built once and kept, so the row references handed out by modeRow stay valid.
const std::vector<ModeRow> &modeTable()
{
    static const std::vector<ModeRow> table{
        {Mode::Run, {}, 0},
        {Mode::BoardTest, QStringLiteral("board-test"), 1}, // the plan
        {Mode::ExportCsv, QStringLiteral("export-csv"), 1}, // the output file
        {Mode::PrintDefaultPlan, QStringLiteral("print-default-plan"), 0},
        {Mode::ListDevices, QStringLiteral("list-devices"), 0},
        {Mode::LineReport, QStringLiteral("line-report"), 0},
        {Mode::Summary, QStringLiteral("summary"), 0},
        {Mode::SyncResults, QStringLiteral("sync-results"), 0}};
    return table;
}

const ModeRow &modeRow(Mode mode)
{
    for (const ModeRow &row : modeTable())
        if (row.mode == mode)
            return row;
    // Every Mode has a row, so this is reached only for a value outside the enum, which then
    // counts as a run.
    return modeTable().front();
}

QString modeName(Mode mode)
{
    const QString &selector = modeRow(mode).selector;
    return selector.isEmpty() ? QStringLiteral("a run") : QStringLiteral("--") + selector;
}

QString modeNames(Modes modes, const QString &glue)
{
    QStringList names;
    for (const ModeRow &row : modeTable())
        if (modes.contains(row.mode))
            names << modeName(row.mode);
    return names.join(glue);
}

QString modesMark(Modes modes)
{
    if (modes == kEveryMode)
        return QStringLiteral("[all modes]");
    QStringList names;
    // The run is the bare word here, where modeName would give "a run".
    for (const ModeRow &row : modeTable())
        if (modes.contains(row.mode))
            names << (row.selector.isEmpty() ? QStringLiteral("run") : modeName(row.mode));
    return QLatin1Char('[') + names.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace cli
