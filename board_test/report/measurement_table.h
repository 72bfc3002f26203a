#pragma once

#include "report_block.h"
#include "report_style.h"
#include "result.h"

#include <vector>

namespace board_test_report {

// A step's measurements as a table, a block a row under a header row kept with the first:
// name, what it was taken on, value, units, limits and outcome, in the order of the
// terminal's measurement lines, so that a row reads as the line does.
std::vector<Block> measurementTable(const std::vector<board_test::Measurement> &measurements,
                                    const ReportStyle &style);

} // namespace board_test_report
