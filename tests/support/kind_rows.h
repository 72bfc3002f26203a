#pragma once

#include "plan.h"

#include <gtest/gtest.h>

#include <vector>

// A table keyed by step kind holds exactly one row per StepKind, in the enum's order: a row
// missing, doubled or moved is named.
template <class Row> void expectOneRowPerKindInOrder(const std::vector<Row> &rows)
{
    const std::size_t kinds = std::size_t(board_test::kLastStepKind) + 1;
    EXPECT_EQ(rows.size(), kinds) << "rows against StepKind's enumerators";
    for (std::size_t i = 0; i < kinds && i < rows.size(); ++i)
        EXPECT_EQ(int(rows[i].kind), int(i)) << "row " << i << " is not StepKind " << i;
}
