#pragma once

#include "bucket.h"
#include "scan_store.h"

#include <cstddef>
#include <cstdint>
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

// The columns are a ring: column x of the window is columns[(first + x) % size], so a view that
// follows another moves none of them. A view made by `decimate` starts at 0.
struct ChannelView {
    std::vector<Column> columns;
    std::size_t first = 0;
    Bucket total; // every bucket inside the window, for the channel's figures

    const Column &column(int x) const { return columns[slot(x)]; }
    Column &column(int x) { return columns[slot(x)]; }
    std::size_t slot(int x) const { return (first + std::size_t(x)) % columns.size(); }
};

// What the chart shows: the window's last `seconds` of device time, ending at the newest scan.
// Columns stand still in the run (column k holds the scans from k to k + 1 column widths), so
// a later view of the same run moves whole columns and a chart can scroll instead of redrawing.
struct ChartView {
    double fromSeconds = 0;
    double toSeconds = 0;
    int width = 0;
    std::vector<ChannelView> channels;

    std::size_t level = 0;
    std::uint64_t storeResets = 0; // which run of the store it shows
    std::uint64_t endScan = 0;     // one past the newest scan it holds
    std::int64_t lastColumn = -1;  // the run's column number of its newest column; -1 when none
    // Set when computed from an earlier view: that view's newest column, and how many leading
    // columns are that view's own moved left; the rest were merged again.
    std::int64_t followedColumn = -1;
    int keptColumns = 0;
};

// The window of `level` over `width` columns.
ChartView decimate(const ScanStore &store, std::size_t level, int width);

// The same window, computed from `previous` where that holds the same run at the same level
// and width: only the columns that scans since then touched are merged again. Without
// `totals`, the channels' totals stay those of `previous`: merging the whole window costs more
// than the rest together, and the figures need it less often than the chart moves.
ChartView follow(ChartView previous, const ScanStore &store, std::size_t level, int width,
                 bool totals = true);

} // namespace monitor
