// The Board Test window's table of what each kind of step drives: one row per kind.
#include "driven_outputs.h"
#include "kind_rows.h"

#include <gtest/gtest.h>

namespace board_test_window {
namespace {

TEST(KindDrives, HoldsOneRowPerKindInTheEnumsOrder)
{
    expectOneRowPerKindInOrder(kindDrives());
}

} // namespace
} // namespace board_test_window
