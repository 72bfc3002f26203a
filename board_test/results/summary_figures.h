#pragma once

// The line report's figures read from the summary (line_summary.h). Each answers only where the
// summary holds the selection exactly (no serial; bounds on whole days, for the histograms on
// whole months, for run charts of fewer days than buckets on whole hours) and says so, so that the
// caller reads the runs' rows otherwise.
#include "line_figures.h"

#include <optional>
#include <vector>

namespace results {

// The database keeps the summary (a database of an older schema, read without migrating it,
// does not).
bool summaryKept(Database &db);

std::optional<std::vector<MeasurementFigures>> summaryMeasurements(Database &db,
                                                                   const LineSelection &s);

// The Pareto's failed measurements (not its fixture errors).
std::optional<std::vector<ParetoRow>> summaryFailedMeasurements(Database &db,
                                                                const LineSelection &s);

// m's binCounts and binSpan, counted on one of its fine grids fine enough for its bins.
bool addSummaryHistogram(Database &db, const LineSelection &s, MeasurementFigures &m);

// Every measurement's run chart in buckets of whole days, or of whole hours where there are
// fewer days than buckets; false with fewer hours than buckets too.
bool addSummaryRunBuckets(Database &db, const LineSelection &s, LineFigures &f, int buckets);

} // namespace results
