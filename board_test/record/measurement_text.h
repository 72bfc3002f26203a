#pragma once

#include "result.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace board_test {

// A value as the reports write it: six significant digits, "nan" and "inf" as such.
QString valueText(double value);

// A limit as an interval, open ends as infinities: "[-0.1, 0.1]", "(-inf, 3]", "no limit".
QString limitText(const std::optional<Limit> &limit);

// A measurement's value, with its uncertainty where it states one: "0.42", "0.42 ± 0.47".
QString measuredText(const Measurement &m);

// The same with its units: "0.42 ± 0.47 LSB".
QString measuredTextWithUnits(const Measurement &m);

// A measurement's cells in the tables of the reports and the terminal, and their headers:
// measurement, taken on, value, units, limits, outcome.
inline constexpr int kMeasurementColumns = 6;
using MeasurementCells = std::array<QString, kMeasurementColumns>;
MeasurementCells measurementHeader();
MeasurementCells measurementCells(const Measurement &m);

// One line for tables and failure lists:
// "gainErrorPercent  output 0 -> input 0  0.0512 %  [-0.1, 0.1]  passed".
QString measurementLine(const Measurement &m);

// The digital step's diagnosis of each pin that failed, which no measurement carries:
// "pin 3: stuck high".
QStringList pinDiagnoses(const StepResult &step);

} // namespace board_test
