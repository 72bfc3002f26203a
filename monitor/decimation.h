#pragma once

#include "bucket.h"
#include "scan_store.h"

#include <cstddef>
#include <vector>

namespace monitor {

// One pixel column of one channel: every bucket that touches the column's stretch of scans,
// merged, so its extent holds every sample however narrow; broken when any of them is.
struct Column {
    Bucket stats;
    bool held = false; // some bucket of the run covers it
    bool broken() const { return held && stats.broken(); }
    bool drawn() const { return held && !stats.broken(); }
};

struct ChannelView {
    std::vector<Column> columns;
    Bucket total; // every bucket inside the window, for the channel's figures
};

// What the chart shows: the window's last `seconds` of device time, ending at the newest scan.
struct ChartView {
    double fromSeconds = 0;
    double toSeconds = 0;
    int width = 0;
    std::vector<ChannelView> channels;
};

// The window of `level` over `width` columns.
ChartView decimate(const ScanStore &store, std::size_t level, int width);

} // namespace monitor
