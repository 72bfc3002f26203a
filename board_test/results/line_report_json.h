#pragma once

#include "line_figures.h"

#include <QJsonObject>

namespace results {

// The line report for machines: the selection, the yields, every measurement's figures, the
// Pareto and the retests; a figure that has no value (a yield of no units, a Cpk without a
// limit) is null.
QJsonObject lineReportJson(const LineFigures &figures, const LineSelection &selection);

// One board's history for machines.
QJsonObject serialHistoryJson(const std::vector<HistoryRun> &runs, const LineSelection &selection);

} // namespace results
