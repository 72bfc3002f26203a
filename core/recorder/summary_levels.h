#pragma once

#include "recorded_runs.h"
#include "summary_store.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace recorder {

// A summary's levels as far as the recording reaches: the whole entries a store holds, and the
// entries it does not hold yet (the unfinished ones at the end, and any the writer had not
// flushed) made here from the next finer level, the first from the scans. Every entry read
// from the store is checked. Counts of recorded scans come from the runs, so gaps stay empty.
class SummaryLevels {
public:
    // Reads `count` rows of /scans from `row` into `out`; false on a fault.
    using RawReader =
        std::function<bool(std::uint64_t row, std::uint64_t count, std::vector<float> &out)>;

    void reset(int channels, SummaryShape shape, SummaryStore *store, const RecordedRuns *runs,
               RawReader raw);
    // Makes the entries the store does not hold, after the runs or the store grew. false with
    // error() when it fails, or when the store lags too far behind the scans (lagging()).
    bool update();
    bool lagging() const { return lagging_; }
    const std::string &error() const { return error_; }

    const SummaryShape &shape() const { return shape_; }
    std::uint64_t origin() const { return origin_; }
    std::uint64_t blockScans(int level) const { return shape_.blockScans(level); }
    // Entries of `level` up to the recording's end, the last perhaps unfinished.
    std::uint64_t entries(int level) const { return ends_[std::size_t(level)]; }

    // Entries [first, first + count) of `level` (beyond the end: empty) into `out`, their
    // recorded scans into `counts`.
    bool read(int level, std::uint64_t first, std::uint64_t count, std::vector<float> &out,
              std::vector<std::uint64_t> &counts);

    // The recorded scans of [first, end), in pieces of at most about 4 MiB: `use(scan, rows,
    // count)` gets the stream index of the first, the rows (count x channels) and their count.
    using RawUse = std::function<void(std::uint64_t scan, const float *rows, std::uint64_t count)>;
    bool forEachRaw(std::uint64_t first, std::uint64_t end, const RawUse &use);
    const RecordedRuns &runs() const { return *runs_; }

private:
    bool fail(const std::string &what);
    bool makeFirstTail();
    bool makeTail(int level);
    // Keeps a small level's stored entries in memory, checked once: a whole view then costs
    // the same whether the file's pages are cached or not. `cached` false: too large to keep.
    bool cacheStored(int level, bool &cached);

    int channels_ = 0;
    SummaryShape shape_;
    SummaryStore *store_ = nullptr;
    const RecordedRuns *runs_ = nullptr;
    RawReader raw_;
    std::uint64_t origin_ = 0;
    std::vector<std::uint64_t> trusted_; // entries read from the store, per level
    std::vector<std::uint64_t> ends_;    // entries in all, per level
    std::vector<std::vector<float>> tails_;
    std::vector<std::vector<float>> stored_; // entries [0, n) of a small level, checked
    bool lagging_ = false;
    std::string error_;
};

// Merges summary entries: the minimum, maximum and sums of a channel over several.
struct EntryTotals {
    double min = 0, max = 0, sum = 0, squares = 0;
    std::uint64_t count = 0;
    void addEntry(const float *values, std::uint64_t scans);
    void addSample(float v);
};

} // namespace recorder
