#pragma once

#include "line_figures.h"

#include <QString>

#include <optional>

namespace line_report {

// The line report as PDF, through the board test's report code: the selection and the yields,
// the table of the measurements' figures, the Pareto of failures, the retest list, then each
// measurement's histogram and run chart. `figures` with their values. Written whole or not at
// all; returns why it could not be written.
std::optional<QString> writeLineReportPdf(const QString &path, const results::LineFigures &figures,
                                          const results::LineSelection &selection,
                                          const QString &database);

// One board's history as PDF.
std::optional<QString> writeHistoryPdf(const QString &path,
                                       const std::vector<results::HistoryRun> &runs,
                                       const QString &serial);

} // namespace line_report
