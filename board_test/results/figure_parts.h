#pragma once

// Pieces the line report's two readings share: the runs' own rows and the summary beside them.
#include "database.h"
#include "line_figures.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace results {

std::optional<double> optionalReal(const Value &v);

// min((high - mean) / 3 sd, (mean - low) / 3 sd) over the limits it has.
std::optional<double> capability(const MeasurementFigures &m);

// The sample standard deviation from the sum of squares.
double spreadOf(int count, double mean, double sumOfSquares);

// A double bound where PostgreSQL cannot tell a parameter's type from the SQL around it.
QString real(int n);

// A step's name in one run, for a figure summed over its place in the plan.
class StepNames {
public:
    explicit StepNames(Database &db);
    QString of(const Value &runId, const Value &stepIndex);

private:
    std::unique_ptr<Statement> stmt_;
};

// A measurement's figures from a row of its key (six columns), count, mean (NULL without a
// value), sum of squares, failures, a run that took it, least and greatest value.
MeasurementFigures measurementOf(const Row &row, StepNames &steps);

// A measurement's key (step index, name, taken on, units, low and high limit or NULL: a row's
// first six columns) as one text, to find its figures by.
QString keyOf(const Row &row);
Row keyRow(const MeasurementFigures &m);
QHash<QString, MeasurementFigures *> byKeyOf(std::vector<MeasurementFigures> &figures);

} // namespace results
