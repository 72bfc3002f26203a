/*
 * Answers queries over a half-open span of scans: minimum and maximum per display column,
 * statistics per channel, and the samples themselves. Columns and statistics use the summary
 * levels where whole blocks serve and go down to the scans where they do not, while samples are
 * read run by run. A fault is recorded through State::fail and yields an empty result.
 */
#include "recording_view.h"
#include "recording_view_state.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace recorder {

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int kMaxColumns = 1 << 16;
// Below this many scans a column the columns come from the scans themselves.
constexpr std::uint64_t kRawScansPerColumn = 2;

void widen(ViewColumn &column, float min, float max, std::uint64_t count)
{
    if (count == 0)
        return;
    // The count, not the value, tells whether the column is still unset: std::min would keep the
    // NaN it starts with.
    if (column.count == 0) {
        column.min = min;
        column.max = max;
    } else {
        column.min = std::min(column.min, min);
        column.max = std::max(column.max, max);
    }
    column.count += count;
}

// The coarsest level with at least one entry per column; -1 for the scans themselves.
int levelFor(const SummaryLevels &levels, std::uint64_t span, int columns)
{
    // The division rounds down: 1999 scans over 1000 columns give 1 and so use the scans. With
    // blocks of 100, 1000 and 10000 scans, 2500 per column picks 1000.
    const std::uint64_t perColumn = span / std::uint64_t(columns);
    if (perColumn < kRawScansPerColumn)
        return -1;
    int chosen = -1;
    for (int l = 0; l < levels.shape().levels; ++l)
        if (levels.blockScans(l) <= perColumn)
            chosen = l;
    return chosen;
}

} // namespace

// Results follow the order of `channels`, which may be any subset. A column where nothing was
// recorded keeps NaN limits and a count of 0. An empty span or a column count out of range returns
// an empty result without setting an error.
ViewColumns RecordingView::columns(std::span<const int> channels, std::uint64_t firstScan,
                                   std::uint64_t endScan, int columnCount)
{
    State &d = *d_;
    ViewColumns result;
    if (!d.open || endScan <= firstScan || columnCount <= 0 || columnCount > kMaxColumns)
        return result;
    for (const int c : channels)
        if (c < 0 || c >= d.channels) {
            d.fail(d.path + ": no channel " + std::to_string(c));
            return result;
        }
    const std::uint64_t span = endScan - firstScan;
    const auto n = std::uint64_t(columnCount);
    result.perChannel.assign(channels.size(),
                             std::vector<ViewColumn>(std::size_t(n), ViewColumn{kNaN, kNaN, 0}));
    // For a span of 10 from scan 1000 in 4 columns, scan 1007 falls in column 7 * 4 / 10 = 2. Any
    // scan inside the span gives an index below `n`.
    const auto columnOf = [&](std::uint64_t scan) {
        // Exact in 128 bits: span x columns can exceed 64.
        return std::size_t((unsigned __int128)(scan - firstScan) * n / span);
    };
    const int level = levelFor(d.levels, span, columnCount);
    if (level < 0) {
        const auto add = [&](std::uint64_t scan, const float *rows, std::uint64_t count) {
            for (std::uint64_t k = 0; k < count; ++k) {
                const std::size_t col = columnOf(scan + k);
                for (std::size_t i = 0; i < channels.size(); ++i) {
                    // Rows hold every channel of the recording side by side, so the requested one
                    // is picked by its own number.
                    const float v = rows[k * std::size_t(d.channels) + std::size_t(channels[i])];
                    widen(result.perChannel[i][col], v, v, 1);
                }
            }
        };
        if (!d.levels.forEachRaw(firstScan, endScan, add)) {
            d.fail(d.path + " is not a recording: " + d.levels.error());
            return {};
        }
        return result;
    }
    result.entryScans = d.levels.blockScans(level);
    const std::uint64_t block = result.entryScans;
    const std::uint64_t origin = d.levels.origin();
    // Rounds up to the first entry that starts at or after the scan. With origin 100 and block 64,
    // scan 200 gives 163 / 64 = 2, the entry starting at 228.
    const auto entryAtOrAfter = [&](std::uint64_t scan) {
        return scan <= origin ? 0 : (scan - origin + block - 1) / block;
    };
    const std::uint64_t e0 = entryAtOrAfter(firstScan);
    // An entry belongs to the span in which it starts, even if it runs past the end. Every start
    // therefore lies inside the span, which keeps columnOf in range, and adjoining spans never
    // share an entry.
    const std::uint64_t e1 = std::min(entryAtOrAfter(endScan), d.levels.entries(level));
    if (e1 <= e0)
        return result;
    std::vector<float> entries;
    std::vector<std::uint64_t> counts;
    if (!d.levels.read(level, e0, e1 - e0, entries, counts)) {
        d.fail(d.path + " is not a recording: " + d.levels.error());
        return {};
    }
    const std::size_t rowFloats = std::size_t(d.channels) * layout::kSummaryValues;
    for (std::uint64_t k = 0; k < e1 - e0; ++k) {
        // Entries over a gap hold NaN limits and must not reach widen.
        if (counts[k] == 0)
            continue;
        const std::size_t col = columnOf(origin + (e0 + k) * block);
        const float *row = entries.data() + std::size_t(k) * rowFloats;
        for (std::size_t i = 0; i < channels.size(); ++i) {
            const float *v = row + std::size_t(channels[i]) * layout::kSummaryValues;
            // The first two values of an entry are its minimum and maximum, in the order
            // SummaryBuilder::closeEntry writes them.
            widen(result.perChannel[i][col], v[0], v[1], counts[k]);
        }
    }
    return result;
}

namespace {

// Adds the recorded scans of [first, end) to `totals`: whole entries of the coarsest level
// that fits inside, the ragged edges from finer levels and at last from the scans.
bool addSpan(SummaryLevels &levels, int level, std::uint64_t first, std::uint64_t end,
             std::vector<EntryTotals> &totals)
{
    if (end <= first)
        return true;
    if (level < 0)
        return levels.forEachRaw(first, end,
                                 [&](std::uint64_t, const float *rows, std::uint64_t count) {
                                     for (std::size_t r = 0; r < count; ++r)
                                         for (std::size_t c = 0; c < totals.size(); ++c)
                                             totals[c].addSample(rows[r * totals.size() + c]);
                                 });
    const std::uint64_t origin = levels.origin();
    const std::uint64_t block = levels.blockScans(level);
    // Rounding the start up and the end down leaves only whole blocks. With origin 0 and block
    // 100, the span 250 to 1030 takes entries 3 to 9, covering 300 to 1000; 250 to 300 and 1000 to
    // 1030 go to the next finer level.
    const std::uint64_t a = first <= origin ? 0 : (first - origin + block - 1) / block;
    const std::uint64_t b = end <= origin ? 0 : (end - origin) / block;
    // No whole block fits at this level, so the entire span is tried one level down.
    if (b <= a)
        return addSpan(levels, level - 1, first, end, totals);
    std::vector<float> entries;
    std::vector<std::uint64_t> counts;
    if (!levels.read(level, a, b - a, entries, counts))
        return false;
    const std::size_t rowFloats = totals.size() * layout::kSummaryValues;
    for (std::size_t k = 0; k < counts.size(); ++k)
        for (std::size_t c = 0; c < totals.size(); ++c)
            totals[c].addEntry(entries.data() + k * rowFloats + c * layout::kSummaryValues,
                               counts[k]);
    // A span starting before the origin has a = 0, and the max turns its left edge into an empty
    // span instead of one that runs backwards.
    return addSpan(levels, level - 1, std::max(first, origin), origin + a * block, totals) &&
           addSpan(levels, level - 1, origin + b * block, end, totals);
}

} // namespace

std::vector<ChannelStatistics> RecordingView::spanStatistics(std::uint64_t firstScan,
                                                             std::uint64_t endScan)
{
    State &d = *d_;
    if (!d.open)
        return {};
    std::vector<EntryTotals> totals(std::size_t(d.channels));
    // Clipping to the recorded range makes a span wholly outside it empty, so each channel then
    // reports a count of 0 and NaN.
    const std::uint64_t first = std::max(firstScan, d.runs.firstScan());
    const std::uint64_t end = std::min(endScan, d.runs.endScan());
    if (!addSpan(d.levels, d.levels.shape().levels - 1, first, end, totals)) {
        d.fail(d.path + " is not a recording: " + d.levels.error());
        return {};
    }
    std::vector<ChannelStatistics> stats;
    constexpr double kNaNd = std::numeric_limits<double>::quiet_NaN();
    for (const EntryTotals &t : totals) {
        if (t.count == 0) {
            stats.push_back({0, kNaNd, kNaNd, kNaNd, kNaNd, kNaNd});
            continue;
        }
        const double n = double(t.count);
        // Mean, root mean square and peak to peak; the mean is not taken off before the root. A
        // sum of 4 and squares of 10 over 2 samples give 2 and about 2.24.
        stats.push_back({t.count, t.min, t.max, t.sum / n, std::sqrt(std::max(t.squares, 0.0) / n),
                         t.max - t.min});
    }
    return stats;
}

ViewSamples RecordingView::samples(std::uint64_t firstScan, std::uint64_t endScan,
                                   std::uint64_t maxScans)
{
    State &d = *d_;
    ViewSamples result;
    if (!d.open || endScan <= firstScan)
        return result;
    // Only recorded scans count towards the limit: a span of 10000 with 300 recorded passes a
    // limit of 1000. The check comes before any row is read.
    if (d.runs.count(firstScan, endScan) > maxScans) {
        d.fail(d.path + ": more than " + std::to_string(maxScans) + " scans asked for");
        return result;
    }
    std::vector<float> rows;
    for (const RecordedRun &piece : d.runs.within(firstScan, endScan)) {
        if (!d.readRows(piece.row, piece.scans, rows)) {
            d.fail(d.reader.error());
            return {};
        }
        // Gaps make the scan numbers jump, so each row carries its own.
        for (std::uint64_t k = 0; k < piece.scans; ++k)
            result.scan.push_back(piece.firstScan + k);
        result.volts.insert(result.volts.end(), rows.begin(), rows.end());
    }
    return result;
}

} // namespace recorder
