#include "decimation.h"

#include <algorithm>
#include <cmath>

namespace monitor {
namespace {

// Columns [first, last] that the scans [from, to) touch, in a window starting at `origin`
// with `perColumn` scans to a column.
std::pair<int, int> columnsOf(double from, double to, double origin, double perColumn, int width)
{
    const int first = int(std::floor((from - origin) / perColumn));
    // The last scan is to - 1; a bucket ending exactly on a column edge stays left of it.
    const int last = int(std::ceil((to - origin) / perColumn)) - 1;
    return {std::clamp(first, 0, width - 1), std::clamp(last, 0, width - 1)};
}

} // namespace

ChartView decimate(const ScanStore &store, std::size_t level, int width)
{
    ChartView view;
    const double seconds = ScanStore::kWindowSeconds[level];
    const double rate = store.rateHz();
    const double to = double(store.endScan());
    view.width = std::max(width, 0);
    view.toSeconds = rate > 0 ? to / rate : 0;
    view.fromSeconds = view.toSeconds - seconds;
    view.channels.assign(std::size_t(store.channels()), {});
    if (view.width == 0 || rate <= 0)
        return view;
    for (ChannelView &c : view.channels)
        c.columns.assign(std::size_t(view.width), {});
    if (store.empty())
        return view;

    const double windowScans = seconds * rate;
    const double origin = to - windowScans;
    const double perColumn = windowScans / double(view.width);
    const std::uint64_t size = store.scansPerBucket(level);
    const std::uint64_t firstScan = origin > 0 ? std::uint64_t(origin) : 0;
    const std::uint64_t lastBucket = (store.endScan() - 1) / size;
    for (std::uint64_t b = firstScan / size; b <= lastBucket; ++b) {
        const Bucket *row = store.row(level, b);
        if (!row)
            continue;
        const double from = std::max(double(b * size), origin);
        const double end = std::min(double((b + 1) * size), to);
        const auto [c0, c1] = columnsOf(from, end, origin, perColumn, view.width);
        for (std::size_t ch = 0; ch < view.channels.size(); ++ch) {
            ChannelView &cv = view.channels[ch];
            cv.total.merge(row[ch]);
            for (int c = c0; c <= c1; ++c) {
                Column &col = cv.columns[std::size_t(c)];
                col.stats.merge(row[ch]);
                col.held = true;
            }
        }
    }
    return view;
}

} // namespace monitor
