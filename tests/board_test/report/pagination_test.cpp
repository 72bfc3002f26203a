// Blocks flowed onto pages: nothing cut, what belongs together kept together.
#include "report_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace board_test_report {

void PrintTo(const Placement &p, std::ostream *os)
{
    *os << "{page " << p.page << ", top " << p.top << "}";
}

namespace {

struct PageCase {
    const char *name;
    std::vector<BlockShape> blocks;
    double pageHeight;
    std::vector<Placement> expected;
};

void PrintTo(const PageCase &c, std::ostream *os)
{
    *os << c.name;
}

class Pagination : public ::testing::TestWithParam<PageCase> {};

TEST_P(Pagination, PlacesEveryBlockWhole)
{
    const PageCase &c = GetParam();
    EXPECT_EQ(paginate(c.blocks, c.pageHeight), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Pagination,
    ::testing::Values(
        PageCase{"fits", {{30}, {30, 5}, {30, 5}}, 100, {{0, 0}, {0, 35}, {0, 70}}},
        // The third no longer fits: it goes to the next page, its space dropped at the top.
        PageCase{"breaks", {{40}, {40, 5}, {40, 5}}, 100, {{0, 0}, {0, 45}, {1, 0}}},
        // A heading kept with the plot after it moves to the next page with it.
        PageCase{"kept", {{60}, {10, 5, true}, {50, 5}}, 100, {{0, 0}, {1, 0}, {1, 15}}},
        // Kept blocks that could never share a page flow as they come.
        PageCase{
            "kept too tall", {{10, 0, true}, {80, 0, true}, {80}}, 100, {{0, 0}, {0, 10}, {1, 0}}},
        // A new page only when the page is not already new.
        PageCase{"new page",
                 {{10}, {10, 0, false, true}, {10, 0, false, true}},
                 100,
                 {{0, 0}, {1, 0}, {2, 0}}},
        // A block taller than a page gets one of its own.
        PageCase{"taller than a page", {{10}, {150}, {10}}, 100, {{0, 0}, {1, 0}, {2, 0}}}),
    [](const auto &info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

} // namespace
} // namespace board_test_report
