#pragma once

#include "report_block.h"
#include "report_style.h"
#include "result.h"

#include <vector>

namespace board_test_report {

// The first page: the verdict and its reason, the board, the plan, the run, and every failed
// or errored measurement and fixture error.
std::vector<Block> summaryBlocks(const board_test::BoardTestResult &result,
                                 const ReportStyle &style);

// One step: its name, kind and outcome, its fixture error, its measurements and its plots.
std::vector<Block> stepBlocks(const board_test::StepResult &step, int index, int count,
                              const ReportStyle &style);

// "2024-05-01 10:00:00 UTC" from the record's ISO 8601 time; the text as it is when it is not one.
QString runTimeText(const QString &iso);

} // namespace board_test_report
