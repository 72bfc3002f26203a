#pragma once

#include "recording_layout.h"

#include <cstdint>
#include <vector>

namespace recorder {

// One read on its way from the reading thread to the writer; its buffers are allocated once.
struct QueuedRead {
    std::uint64_t firstScan = 0;
    std::uint32_t scans = 0;
    std::uint32_t code = 0;
    double seconds = 0;
    std::vector<double> samples;      // the delivered scans, scan by scan
    std::vector<layout::GapRow> gaps; // losses before this read, in stream order
};

// Adds a loss to `gaps` without growing past `limit` rows: a recording drop that continues the
// last one extends it; beyond the limit the last row is widened to cover the new one and
// becomes an estimate. Never allocates once `limit` is reserved.
void addGap(std::vector<layout::GapRow> &gaps, const layout::GapRow &gap, std::size_t limit);

} // namespace recorder
