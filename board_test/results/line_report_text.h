#pragma once

#include "line_figures.h"

#include <QString>

namespace results {

// "66.7 % (4 of 6)", or "- (0 of 0)".
QString shareText(int part, int whole);

// A figure as the report prints it: four significant digits, "-" for none.
QString figureText(const std::optional<double> &v);

// The line report as a terminal shows it: the yields, a table of the measurements' figures
// (a Cpk of fewer than 30 values marked *), the Pareto and the retests.
QString lineReportText(const LineFigures &figures);

// One board's runs, a line each, with what failed under it.
QString serialHistoryText(const std::vector<HistoryRun> &runs, const QString &serial);

} // namespace results
