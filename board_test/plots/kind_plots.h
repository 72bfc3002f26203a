#pragma once

#include "plot.h"
#include "result.h"

#include <vector>

namespace board_test_plots {

class Curves; // a step's curves handed out by name (step_plots.cpp)

// The plots a kind of step makes of its curves, before each curve left gets a plain plot.
struct KindPlots {
    board_test::StepKind kind;
    // Takes the curves it plots; none for a kind whose curves all get plain plots.
    void (*add)(const board_test::StepResult &step, Curves &curves, std::vector<Plot> &plots);
};

// One row per kind, in the order of StepKind.
const std::vector<KindPlots> &kindPlots();

} // namespace board_test_plots
