// The engine's table of step kinds: one row per kind, each with its run and its time.
#include "kind_rows.h"
#include "kind_runs.h"

#include <gtest/gtest.h>

namespace board_test {
namespace {

TEST(KindRuns, HoldsOneRowPerKindInTheEnumsOrder)
{
    expectOneRowPerKindInOrder(kindRuns());
}

TEST(KindRuns, EveryRowHasItsRunAndItsTime)
{
    for (const KindRun &row : kindRuns()) {
        SCOPED_TRACE(int(row.kind));
        EXPECT_NE(row.run, nullptr);
        EXPECT_NE(row.expectedSeconds, nullptr);
        EXPECT_EQ(&kindRun(row.kind), &row);
    }
}

} // namespace
} // namespace board_test
