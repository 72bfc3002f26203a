/*
 * Keeps a list of losses within a fixed number of rows by merging.
 */
#include "queued_read.h"

#include <algorithm>

namespace recorder {

void addGap(std::vector<layout::GapRow> &gaps, const layout::GapRow &gap, std::size_t limit)
{
    if (!gaps.empty()) {
        layout::GapRow &last = gaps.back();
        // Reads dropped one after another make one range.
        if (last.cause == gap.cause && gap.cause == layout::GapCause::RecordingDrop &&
            last.firstScan + last.count == gap.firstScan) {
            last.count += gap.count;
            last.exact = last.exact && gap.exact;
            return;
        }
    }
    if (gaps.size() < limit) {
        gaps.push_back(gap);
        return;
    }
    if (gaps.empty())
        return;
    layout::GapRow &last = gaps.back();
    // Widening also covers what lies between: 50 scans from 100 and 10 from 200 become 110 from
    // 100, hence no longer exact. The row keeps its old cause.
    const std::uint64_t end = std::max(last.firstScan + last.count, gap.firstScan + gap.count);
    last.firstScan = std::min(last.firstScan, gap.firstScan);
    last.count = end - last.firstScan;
    last.exact = 0;
}

} // namespace recorder
