#pragma once

#include "report_block.h"
#include "report_style.h"

#include <QStringList>

#include <vector>

namespace line_report {

// A table a block a row, under a header row kept with the first; columns share the width by
// their widest cell. Cells of the `right` columns align right; rows whose `marked` is true print
// in the fault colour.
std::vector<board_test_report::Block> tableBlocks(const QStringList &header,
                                                  const std::vector<QStringList> &rows,
                                                  const std::vector<int> &right,
                                                  const std::vector<bool> &marked,
                                                  const board_test_report::ReportStyle &style);

} // namespace line_report
