#pragma once

#include "plan.h"

#include <QString>

#include <vector>

namespace board_test_window {

// What a plan will drive, so that loads can be disconnected first.
struct DrivenOutputs {
    bool dac0 = false;
    bool dac1 = false;
    bool portA = false; // as outputs

    // True when everything `other` drives is driven here too.
    bool covers(const DrivenOutputs &other) const;
    bool operator==(const DrivenOutputs &) const = default;
};

// What a kind of step drives beyond the rest, which every run writes.
struct KindDrives {
    board_test::StepKind kind;
    void (*drive)(const board_test::StepPlan &step, DrivenOutputs &driven); // none: nothing
};

// One row per kind, in the order of StepKind.
const std::vector<KindDrives> &kindDrives();

DrivenOutputs drivenOutputs(const board_test::Plan &plan);

// "analog output 0, analog output 1 and port A's eight lines (as outputs)"
QString drivenOutputsText(const DrivenOutputs &driven);

} // namespace board_test_window
