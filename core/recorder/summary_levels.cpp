/*
 * Serves a summary's entries at a chosen level by joining three sources: the store or a cached
 * copy of it, entries made here, and empty ones past the end. reset() must come first, then
 * update() whenever the runs or the store have grown, and only then read(). update() works from
 * the finest level to the coarsest, because makeTail() takes its input through read() on the level
 * below. The sources meet at two bounds per level: below trusted_ lies the store, from there to
 * ends_ the tails.
 */
#include "summary_levels.h"

#include "summary_structure.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace recorder {

namespace {

// The most bytes of a level's entries made here rather than read: a writer flushes every half
// second, so a sound file lags by one batch, never by this much.
constexpr std::uint64_t kMaxMadeBytes = 8u << 20;
// The most bytes of a level's stored entries kept in memory: a whole view of 1920 columns reads
// at most about 30,000 entries from a level; all levels together keep at most 16/15 of this.
constexpr std::uint64_t kMaxCachedBytes = 8u << 20;
// Bytes of scans read at once.
constexpr std::uint64_t kRawPieceBytes = 4u << 20;

// Stands for the minimum and maximum of an entry with no scans, so that a gap cannot pass for a
// signal at 0; the sums of such an entry stay 0.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Totals are gathered in double and narrowed to float just here, channel after channel, in the
// order addEntry() reads them back: minimum, maximum, sum, sum of squares.
void putTotals(const std::vector<EntryTotals> &totals, float *out)
{
    for (std::size_t c = 0; c < totals.size(); ++c) {
        const EntryTotals &t = totals[c];
        float *v = out + c * layout::kSummaryValues;
        v[0] = t.count ? float(t.min) : kNaN;
        v[1] = t.count ? float(t.max) : kNaN;
        v[2] = float(t.sum);
        v[3] = float(t.squares);
    }
}

} // namespace

void EntryTotals::addEntry(const float *values, std::uint64_t scans)
{
    // An empty entry carries NaN as its minimum and maximum. Once in `min`, a NaN would stay,
    // since std::min keeps its first argument when the comparison is false.
    if (scans == 0)
        return;
    // The first value is taken as it is: against the initial 0, samples 3 and 5 would give a
    // minimum of 0.
    min = count ? std::min(min, double(values[0])) : values[0];
    max = count ? std::max(max, double(values[1])) : values[1];
    sum += values[2];
    squares += values[3];
    count += scans;
}

void EntryTotals::addSample(float v)
{
    min = count ? std::min(min, double(v)) : v;
    max = count ? std::max(max, double(v)) : v;
    sum += v;
    // Widened before the product, so that the square of a large float neither overflows nor rounds
    // in float.
    squares += double(v) * v;
    ++count;
}

// Neither `store` nor `runs` is owned; both must outlive their use here. `store` may be null, and
// then update() makes the entries of all levels from the scans. The cached entries are dropped, as
// they belong to the store before.
void SummaryLevels::reset(int channels, SummaryShape shape, SummaryStore *store,
                          const RecordedRuns *runs, RawReader raw)
{
    channels_ = channels;
    shape_ = shape;
    store_ = store;
    runs_ = runs;
    raw_ = std::move(raw);
    const auto levels = std::size_t(shape.levels);
    trusted_.assign(levels, 0);
    ends_.assign(levels, 0);
    tails_.assign(levels, {});
    stored_.assign(levels, {});
    lagging_ = false;
    error_.clear();
}

// Keeps the first message, so the cause found deepest is not replaced on the way up, and returns
// false so that a caller can return it directly.
bool SummaryLevels::fail(const std::string &what)
{
    if (error_.empty())
        error_ = what;
    return false;
}

bool SummaryLevels::update()
{
    error_.clear();
    lagging_ = false;
    origin_ = runs_->firstScan();
    // The span is counted in stream indexes, so gaps inside the recording count as well.
    const std::uint64_t span = runs_->endScan() - origin_;
    for (int l = 0; l < shape_.levels; ++l) {
        const std::uint64_t block = blockScans(l);
        const auto i = std::size_t(l);
        // A store may be ahead of the runs, so no more entries are taken from it than the span
        // covers whole. With blocks of 100 scans and a span of 250, at most 2 come from the store
        // while ends_ is 3, the third being unfinished.
        trusted_[i] = std::min(store_ ? store_->entries(l) : 0, span / block);
        ends_[i] = span / block + (span % block ? 1 : 0);
        const std::uint64_t rowBytes = 4u * layout::kSummaryValues * std::uint64_t(channels_);
        // With 2 channels an entry takes 32 bytes, so up to 262,144 entries of a level may be made
        // here. The test comes before the tail is allocated.
        if (ends_[i] - trusted_[i] > kMaxMadeBytes / rowBytes) {
            lagging_ = true;
            return fail("its summary lags far behind its scans");
        }
        // By now this level's bounds are set and the tail of the finer one is complete, which
        // makeTail() relies on.
        if (!(l == 0 ? makeFirstTail() : makeTail(l)))
            return false;
    }
    return true;
}

// Builds the first level's missing entries straight from the scans. An entry that lies wholly in a
// gap gets no samples, so its totals keep a count of 0 and are written as empty.
bool SummaryLevels::makeFirstTail()
{
    const std::uint64_t block = blockScans(0);
    const std::uint64_t first = trusted_[0];
    std::vector<float> &tail = tails_[0];
    const std::size_t rowFloats = std::size_t(channels_) * layout::kSummaryValues;
    tail.assign(std::size_t(ends_[0] - first) * rowFloats, 0.0f);
    for (std::uint64_t e = first; e < ends_[0]; ++e) {
        std::vector<EntryTotals> totals(static_cast<std::size_t>(channels_));
        const std::uint64_t a = origin_ + e * block;
        const auto add = [&](std::uint64_t, const float *rows, std::uint64_t count) {
            for (std::size_t r = 0; r < count; ++r)
                for (std::size_t c = 0; c < std::size_t(channels_); ++c)
                    totals[c].addSample(rows[r * std::size_t(channels_) + c]);
        };
        if (!forEachRaw(a, a + block, add))
            return false;
        putTotals(totals, tail.data() + std::size_t(e - first) * rowFloats);
    }
    return true;
}

// Walks the runs that fall in the range and cuts each into pieces, so memory use does not grow
// with a run's length.
bool SummaryLevels::forEachRaw(std::uint64_t first, std::uint64_t end, const RawUse &use)
{
    // With 8 channels a piece is 131,072 rows, and a run of 300,000 scans comes as 131,072,
    // 131,072 and 37,856. At least 1, or the loop's step could be 0 and it would not end.
    const std::uint64_t pieceRows =
        std::max<std::uint64_t>(1, kRawPieceBytes / (4u * std::uint64_t(channels_)));
    std::vector<float> rows;
    for (const RecordedRun &run : runs_->within(first, end))
        for (std::uint64_t k = 0; k < run.scans; k += pieceRows) {
            const std::uint64_t n = std::min(pieceRows, run.scans - k);
            if (!raw_(run.row + k, n, rows))
                return fail("its scans cannot be read");
            // The buffer is reused for the next piece, so `use` must not keep the pointer.
            use(run.firstScan + k, rows.data(), n);
        }
    return true;
}

// Entry e covers the finer entries from e * factor on: with a factor of 4, entry 5 merges entries
// 20 to 23. Those past the finer level's end come back empty and add nothing.
bool SummaryLevels::makeTail(int level)
{
    const auto i = std::size_t(level);
    const std::uint64_t factor = shape_.levelFactor;
    const std::size_t rowFloats = std::size_t(channels_) * layout::kSummaryValues;
    std::vector<float> &tail = tails_[i];
    tail.assign(std::size_t(ends_[i] - trusted_[i]) * rowFloats, 0.0f);
    std::vector<float> finer;
    std::vector<std::uint64_t> counts;
    for (std::uint64_t e = trusted_[i]; e < ends_[i]; ++e) {
        if (!read(level - 1, e * factor, factor, finer, counts))
            return false;
        std::vector<EntryTotals> totals(static_cast<std::size_t>(channels_));
        for (std::size_t k = 0; k < counts.size(); ++k)
            for (std::size_t c = 0; c < std::size_t(channels_); ++c)
                totals[c].addEntry(finer.data() + k * rowFloats + c * layout::kSummaryValues,
                                   counts[k]);
        putTotals(totals, tail.data() + std::size_t(e - trusted_[i]) * rowFloats);
    }
    return true;
}

bool SummaryLevels::read(int level, std::uint64_t first, std::uint64_t count,
                         std::vector<float> &out, std::vector<std::uint64_t> &counts)
{
    const auto i = std::size_t(level);
    const std::size_t rowFloats = std::size_t(channels_) * layout::kSummaryValues;
    const std::uint64_t block = blockScans(level);
    out.assign(std::size_t(count) * rowFloats, 0.0f);
    counts.resize(std::size_t(count));
    for (std::uint64_t k = 0; k < count; ++k) {
        // The counts come from the runs and not from the store, which holds none; they tell the
        // checks and the merging which entries are empty.
        const std::uint64_t a = origin_ + (first + k) * block;
        counts[k] = runs_->count(a, a + block);
    }
    // From the store, checked.
    const std::uint64_t stored = first < trusted_[i] ? std::min(count, trusted_[i] - first) : 0;
    bool cached = false;
    if (stored > 0 && !cacheStored(level, cached))
        return false;
    if (cached) {
        std::copy_n(stored_[i].data() + std::size_t(first) * rowFloats,
                    std::size_t(stored) * rowFloats, out.data());
    } else if (stored > 0) {
        if (!store_->read(level, first, stored, out.data()))
            return fail("its summary cannot be read");
        // Checked at each direct read, whereas cached entries were checked when they entered the
        // cache.
        if (const auto fault = entriesFault(out.data(), {counts.data(), stored}, channels_, level))
            return fail(*fault);
    }
    // Made here, and empty beyond the end.
    for (std::uint64_t k = stored; k < count; ++k) {
        // Tails begin at entry trusted_[i], hence the offset below.
        const std::uint64_t e = first + k;
        float *dst = out.data() + std::size_t(k) * rowFloats;
        if (e < ends_[i])
            std::copy_n(tails_[i].data() + std::size_t(e - trusted_[i]) * rowFloats, rowFloats,
                        dst);
        else
            putTotals(std::vector<EntryTotals>(std::size_t(channels_)), dst);
    }
    return true;
}

// Brings the level's cache up to the store's present entries. A level too large to keep is no
// fault: the result is then true with `cached` false, and read() goes to the store.
bool SummaryLevels::cacheStored(int level, bool &cached)
{
    const auto i = std::size_t(level);
    const std::size_t rowFloats = std::size_t(channels_) * layout::kSummaryValues;
    cached = trusted_[i] * rowFloats * sizeof(float) <= kMaxCachedBytes;
    std::vector<float> &cache = stored_[i];
    // The cache's size is the sole record of how many entries were read and checked.
    const std::uint64_t have = cache.size() / rowFloats;
    if (!cached || have >= trusted_[i])
        return true;
    // Entries once whole never change: only those the store gained since are read.
    const std::uint64_t n = trusted_[i] - have;
    const std::uint64_t block = blockScans(level);
    std::vector<std::uint64_t> counts(static_cast<std::size_t>(n));
    for (std::uint64_t k = 0; k < n; ++k) {
        const std::uint64_t a = origin_ + (have + k) * block;
        counts[k] = runs_->count(a, a + block);
    }
    cache.resize(std::size_t(trusted_[i]) * rowFloats);
    float *more = cache.data() + std::size_t(have) * rowFloats;
    std::optional<std::string> fault;
    if (!store_->read(level, have, n, more))
        fault = "its summary cannot be read";
    else
        fault = entriesFault(more, counts, channels_, level);
    // Cut back to the entries checked before; otherwise the next call would count the faulty ones
    // as present and hand them out.
    if (fault) {
        cache.resize(std::size_t(have) * rowFloats);
        return fail(*fault);
    }
    return true;
}

} // namespace recorder
