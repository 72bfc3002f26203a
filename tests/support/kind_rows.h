#pragma once

#include "plan.h"
#include "row_order.h"

#include <vector>

// A table keyed by step kind holds exactly one row per StepKind, in the enum's order: a row
// missing, doubled or moved is named.
template <class Row> void expectOneRowPerKindInOrder(const std::vector<Row> &rows)
{
    expectOneRowPerEnumeratorInOrder(rows, &Row::kind, board_test::kLastStepKind, "StepKind");
}
