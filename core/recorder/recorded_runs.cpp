/*
 * Maps ranges of the stream to the recorded scans in them. Reads are merged into runs as they
 * arrive, and before_ holds running totals of their scans, so a count needs two binary searches
 * instead of a walk over the runs. Both searches rely on the runs being in stream order.
 */
#include "recorded_runs.h"

#include <algorithm>

namespace recorder {

void RecordedRuns::assign(std::span<const layout::ReadRow> reads)
{
    runs_.clear();
    before_.clear();
    append(reads);
}

void RecordedRuns::append(std::span<const layout::ReadRow> reads)
{
    const std::size_t oldRuns = runs_.size();
    for (const layout::ReadRow &read : reads) {
        if (read.scans == 0)
            continue;
        // A run grows only where both the stream and the rows continue, so one offset serves for
        // both.
        if (!runs_.empty() && runs_.back().endScan() == read.firstScan &&
            runs_.back().row + runs_.back().scans == read.row)
            runs_.back().scans += read.scans;
        else
            runs_.push_back({read.firstScan, read.row, read.scans});
    }
    // Counts before each run from the last old one on: it may have grown.
    before_.resize(runs_.size() + 1, 0);
    // Runs of 100 and 50 scans give the totals 0, 100, 150.
    for (std::size_t i = oldRuns > 0 ? oldRuns - 1 : 0; i < runs_.size(); ++i)
        before_[i + 1] = before_[i] + runs_[i].scans;
}

std::uint64_t RecordedRuns::recordedBefore(std::uint64_t scan) const
{
    // The last run that starts before `scan`.
    const auto after =
        std::upper_bound(runs_.begin(), runs_.end(), scan,
                         [](std::uint64_t s, const RecordedRun &run) { return s < run.firstScan; });
    if (after == runs_.begin())
        return 0;
    const auto i = std::size_t(after - runs_.begin()) - 1;
    // For a run of 50 scans from 100, scan 120 counts 20 and scan 400 all 50: the gap after a run
    // adds nothing.
    return before_[i] + std::min(scan - runs_[i].firstScan, runs_[i].scans);
}

std::uint64_t RecordedRuns::count(std::uint64_t first, std::uint64_t end) const
{
    return end <= first ? 0 : recordedBefore(end) - recordedBefore(first);
}

std::vector<RecordedRun> RecordedRuns::within(std::uint64_t first, std::uint64_t end) const
{
    std::vector<RecordedRun> pieces;
    auto it =
        std::upper_bound(runs_.begin(), runs_.end(), first,
                         [](std::uint64_t s, const RecordedRun &run) { return s < run.firstScan; });
    // The run before may reach past `first`; if it does not, its piece comes out empty and is
    // skipped.
    if (it != runs_.begin())
        --it;
    for (; it != runs_.end() && it->firstScan < end; ++it) {
        const std::uint64_t a = std::max(first, it->firstScan);
        const std::uint64_t b = std::min(end, it->endScan());
        if (a < b)
            pieces.push_back({a, it->row + (a - it->firstScan), b - a});
    }
    return pieces;
}

} // namespace recorder
