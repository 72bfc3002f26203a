/*
 * Reduces the store's buckets to one merged extent per pixel column and channel. `decimate` builds
 * a window from nothing; `follow` takes over the columns of an earlier view and merges again just
 * those that later scans may have touched, falling back to `decimate` when the two views don't
 * line up. Both share one geometry in which columns are numbered from the start of the run, and
 * that is what lets a column keep its contents as the window moves.
 */
#include "decimation.h"

#include <algorithm>
#include <cmath>

namespace monitor {
namespace {

// Where the columns of a window stand in the run.
struct Geometry {
    double perColumn = 1;         // scans to a column
    std::int64_t lastColumn = -1; // the column of the newest scan
    double origin = 0;            // the first scan of the first column
    double end = 0;               // one past the newest scan
    std::uint64_t bucketScans = 1;

    std::int64_t columnOf(double scan) const { return std::int64_t(std::floor(scan / perColumn)); }
};

// Needs a positive width and rate and at least one scan. With a 10 s window, 1000 Hz and 500
// columns, a column holds 20 scans. At 10050 scans the newest is 10049, in column 502, so the
// window starts at column 3, scan 60. Early in a run the origin is negative.
Geometry geometryOf(const ScanStore &store, std::size_t level, int width)
{
    Geometry g;
    g.perColumn = ScanStore::kWindowSeconds[level] * store.rateHz() / double(width);
    g.end = double(store.endScan());
    g.lastColumn = g.columnOf(g.end - 1);
    g.origin = double(g.lastColumn - width + 1) * g.perColumn;
    g.bucketScans = store.scansPerBucket(level);
    return g;
}

// The channels have no columns yet, so `column` must not be called on them until the caller
// supplies some.
ChartView emptyView(const ScanStore &store, std::size_t level, int width)
{
    ChartView view;
    const double rate = store.rateHz();
    view.width = std::max(width, 0);
    view.level = level;
    view.storeResets = store.resets();
    view.endScan = store.endScan();
    view.toSeconds = rate > 0 ? double(store.endScan()) / rate : 0;
    view.fromSeconds = view.toSeconds - ScanStore::kWindowSeconds[level];
    view.channels.assign(std::size_t(store.channels()), {});
    return view;
}

// Merges every bucket that touches columns [first, last] of the view into those columns.
void mergeColumns(ChartView &view, const ScanStore &store, const Geometry &g, std::int64_t first,
                  std::int64_t last)
{
    const std::int64_t viewFirst = g.lastColumn - view.width + 1;
    // Cuts the range to scans that exist: the window may begin before scan 0, and the newest
    // column may be partly filled.
    const double from = std::max(double(first) * g.perColumn, 0.0);
    const double to = std::min(double(last + 1) * g.perColumn, g.end);
    if (to <= from)
        return;
    const std::uint64_t size = g.bucketScans;
    const std::uint64_t lastBucket = std::uint64_t(to - 1) / size;
    for (std::uint64_t b = std::uint64_t(from) / size; b <= lastBucket; ++b) {
        const Bucket *row = store.row(view.level, b);
        // A bucket without a row adds nothing. A column that no other bucket reaches stays unheld
        // and shows as a gap.
        if (!row)
            continue;
        const double start = double(b * size), stop = double((b + 1) * size);
        // The last scan is stop - 1; a bucket ending exactly on a column edge stays left of it.
        const std::int64_t c0 = std::max(g.columnOf(start), first);
        const std::int64_t c1 = std::min(std::int64_t(std::ceil(stop / g.perColumn)) - 1, last);
        for (std::size_t ch = 0; ch < view.channels.size(); ++ch) {
            ChannelView &channel = view.channels[ch];
            for (std::int64_t c = c0; c <= c1; ++c) {
                Column &col = channel.column(int(c - viewFirst));
                col.stats.merge(row[ch]);
                col.held = true;
            }
        }
    }
}

// Every bucket inside the window, once, per channel.
void mergeTotals(ChartView &view, const ScanStore &store, const Geometry &g)
{
    const std::uint64_t size = g.bucketScans;
    // The bucket that holds the origin counts whole: with origin 60 and 8 scans to a bucket, the
    // totals start at scan 56.
    const std::uint64_t first = g.origin > 0 ? std::uint64_t(g.origin) / size : 0;
    const std::uint64_t last = (store.endScan() - 1) / size;
    for (ChannelView &c : view.channels)
        c.total = Bucket{};
    for (std::uint64_t b = first; b <= last; ++b)
        if (const Bucket *row = store.row(view.level, b))
            for (std::size_t ch = 0; ch < view.channels.size(); ++ch)
                view.channels[ch].total.merge(row[ch]);
}

bool usable(const ScanStore &store, int width)
{
    return width > 0 && store.rateHz() > 0 && !store.empty();
}

} // namespace

ChartView decimate(const ScanStore &store, std::size_t level, int width)
{
    ChartView view = emptyView(store, level, width);
    if (view.width == 0 || store.rateHz() <= 0)
        return view;
    for (ChannelView &c : view.channels)
        c.columns.assign(std::size_t(view.width), {});
    // An empty store gives blank columns and leaves `lastColumn` at -1, so a later `follow` starts
    // afresh.
    if (store.empty())
        return view;
    const Geometry g = geometryOf(store, level, width);
    view.lastColumn = g.lastColumn;
    mergeColumns(view, store, g, g.lastColumn - width + 1, g.lastColumn);
    mergeTotals(view, store, g);
    return view;
}

ChartView follow(ChartView previous, const ScanStore &store, std::size_t level, int width,
                 bool totals)
{
    // Any of these means the old columns stand for other scans or another width, or that there is
    // nothing to compute a geometry from.
    if (previous.lastColumn < 0 || previous.level != level || previous.width != width ||
        previous.storeResets != store.resets() ||
        previous.channels.size() != std::size_t(store.channels()) || !usable(store, width) ||
        store.endScan() < previous.endScan)
        return decimate(store, level, width);
    const Geometry g = geometryOf(store, level, width);
    const std::int64_t firstColumn = g.lastColumn - width + 1;
    const std::int64_t moved = g.lastColumn - previous.lastColumn;
    // The newest bucket of the previous view may have grown since, and its columns with it.
    const std::uint64_t grown = (previous.endScan - 1) / g.bucketScans * g.bucketScans;
    const std::int64_t firstNew = std::max(g.columnOf(double(grown)), firstColumn);
    // No column could be kept.
    if (moved >= width || firstNew <= firstColumn)
        return decimate(store, level, width);

    ChartView view = emptyView(store, level, width);
    view.lastColumn = g.lastColumn;
    view.followedColumn = previous.lastColumn;
    view.keptColumns = int(firstNew - firstColumn);
    for (std::size_t ch = 0; ch < view.channels.size(); ++ch) {
        ChannelView &channel = view.channels[ch];
        // Turns the ring so that the old column `moved` becomes column 0. This must come before
        // the move below, since `slot` divides by the size of the old vector.
        channel.first = previous.channels[ch].slot(int(moved));
        channel.columns = std::move(previous.channels[ch].columns);
        channel.total = previous.channels[ch].total;
        // These slots hold columns that left the window or were partly filled. Merging into them
        // uncleared would mix in old scans or count some twice.
        for (int x = view.keptColumns; x < width; ++x)
            channel.column(x) = Column{};
    }
    mergeColumns(view, store, g, firstNew, g.lastColumn);
    if (totals)
        mergeTotals(view, store, g);
    return view;
}

} // namespace monitor
