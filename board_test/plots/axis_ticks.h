#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace board_test_plots {

// Where values fall along an axis, linearly or by decades; high > low, and low > 0 on a log axis.
struct AxisScale {
    double low = 0;
    double high = 1;
    bool log = false;

    // 0 at low, 1 at high; NaN for a value the axis cannot show (not positive on a log axis).
    double fraction(double value) const;
};

// An SI prefix for a linear axis, e.g. "m" and 1e-3 when the values are millivolts.
struct UnitPrefix {
    QString prefix;
    double factor = 1;
};

// V, Hz and s take a prefix that keeps the largest magnitude from 1 to 999; other units none.
UnitPrefix prefixFor(const QString &units, double largestMagnitude);

// True for the units that take SI prefixes.
bool isSiUnit(const QString &units);

struct Tick {
    double value = 0;
    QString label;
};

// How wide (along the axis) a label is, in the units of `length`.
using LabelExtent = std::function<double(const QString &label)>;

struct TickRequest {
    AxisScale scale = {};
    double length = 0;       // of the axis
    LabelExtent extent = {}; // of a label along the axis
    double gap = 0;          // least room between two labels
    UnitPrefix prefix = {};  // linear axes
    bool siLabels = false;   // log axes: each label with its own prefix (1k, 2k)
    bool integral = false;   // whole numbers only (codes, samples)
};

// The densest ticks 1, 2 or 5 x 10^k apart (on a log axis: decades, with 2 and 5 between when
// they fit) whose labels do not touch.
std::vector<Tick> chooseTicks(const TickRequest &request);

// A tick label: `value` over the prefix's factor, with the decimals that `step` needs.
QString linearLabel(double value, double step, const UnitPrefix &prefix);

// A label with its own SI prefix and up to three significant digits: 1k, 2.5m, 500.
QString siLabel(double value);

} // namespace board_test_plots
