// The plots' table of step kinds: one row per kind.
#include "kind_plots.h"
#include "kind_rows.h"

#include <gtest/gtest.h>

namespace board_test_plots {
namespace {

TEST(KindPlots, HoldsOneRowPerKindInTheEnumsOrder)
{
    expectOneRowPerKindInOrder(kindPlots());
}

} // namespace
} // namespace board_test_plots
