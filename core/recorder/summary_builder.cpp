/*
 * Summarises a stream of scans, as it arrives, into blocks of growing size. add() cuts each read
 * at block borders and gathers it into level 0; a finished block is written out, folded into the
 * level above, and may finish that one too. Blocks are counted from the first scan added, so calls
 * must come in ascending scan order. Finished entries wait until clearCompleted().
 */
#include "summary_builder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace recorder {

std::uint64_t SummaryShape::blockScans(int level) const
{
    // A first block of 64 scans and a factor of 4 make 1024 scans at level 2.
    std::uint64_t scans = firstBlockScans;
    for (int l = 0; l < level; ++l)
        scans *= levelFactor;
    return scans;
}

SummaryBuilder::SummaryBuilder(int channels, SummaryShape shape)
    : channels_(channels), shape_(shape), levels_(std::size_t(std::max(shape.levels, 0)))
{
    for (Level &level : levels_)
        reset(level);
}

void SummaryBuilder::reset(Level &level)
{
    const auto n = std::size_t(channels_);
    // Infinities let the first sample replace both limits.
    level.min.assign(n, std::numeric_limits<float>::infinity());
    level.max.assign(n, -std::numeric_limits<float>::infinity());
    level.sum.assign(n, 0.0);
    level.squares.assign(n, 0.0);
    level.count = 0;
}

std::uint64_t SummaryBuilder::completedRows(int level) const
{
    return levels_[std::size_t(level)].out.size() /
           (std::size_t(channels_) * layout::kSummaryValues);
}

void SummaryBuilder::clearCompleted()
{
    // Blocks still being filled are kept.
    for (Level &level : levels_)
        level.out.clear();
}

void SummaryBuilder::closeEntry(int index)
{
    Level &level = levels_[std::size_t(index)];
    const bool empty = level.count == 0;
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    for (std::size_t c = 0; c < std::size_t(channels_); ++c) {
        level.out.push_back(empty ? kNaN : level.min[c]);
        level.out.push_back(empty ? kNaN : level.max[c]);
        // Stored as float, but the level above adds up the unrounded doubles.
        level.out.push_back(float(level.sum[c]));
        level.out.push_back(float(level.squares[c]));
    }
    if (index + 1 < int(levels_.size()) && !empty) {
        Level &up = levels_[std::size_t(index) + 1];
        for (std::size_t c = 0; c < std::size_t(channels_); ++c) {
            up.min[c] = std::min(up.min[c], level.min[c]);
            up.max[c] = std::max(up.max[c], level.max[c]);
            up.sum[c] += level.sum[c];
            up.squares[c] += level.squares[c];
        }
        up.count += level.count;
    }
    reset(level);
    ++level.index;
    // With a factor of 4, closing entry 3 brings the index to 4 and closes the parent, which by
    // now holds all four children.
    if (index + 1 < int(levels_.size()) && level.index % shape_.levelFactor == 0)
        closeEntry(index + 1);
}

void SummaryBuilder::advanceTo(std::uint64_t scan)
{
    if (levels_.empty())
        return;
    const std::uint64_t block = shape_.firstBlockScans;
    // Closes every block that ends at or before `scan`; blocks skipped by a gap come out empty.
    // From origin 0 with block 64, scan 200 closes three.
    while (scan - origin_ >= (levels_[0].index + 1) * block)
        closeEntry(0);
}

void SummaryBuilder::accumulate(const float *rows, std::uint64_t count)
{
    Level &level = levels_[0];
    const auto n = std::size_t(channels_);
    float *mn = level.min.data();
    float *mx = level.max.data();
    double *sum = level.sum.data();
    double *squares = level.squares.data();
    for (std::uint64_t r = 0; r < count; ++r) {
        const float *row = rows + r * n;
        for (std::size_t c = 0; c < n; ++c) {
            const float v = row[c];
            // A NaN sample leaves the limits alone but turns the sums into NaN.
            mn[c] = std::min(mn[c], v);
            mx[c] = std::max(mx[c], v);
            sum[c] += v;
            squares[c] += double(v) * v;
        }
    }
    level.count += count;
}

void SummaryBuilder::add(std::uint64_t firstScan, std::span<const float> samples,
                         std::uint64_t rows)
{
    if (levels_.empty() || rows == 0)
        return;
    if (!started_) {
        started_ = true;
        origin_ = firstScan;
    }
    const std::uint64_t block = shape_.firstBlockScans;
    std::uint64_t scan = firstScan;
    std::uint64_t done = 0;
    while (done < rows) {
        advanceTo(scan);
        const std::uint64_t blockEnd = origin_ + (levels_[0].index + 1) * block;
        // With block 64 and origin 0, 100 scans from scan 50 split into 14, 64 and 22.
        const std::uint64_t n = std::min(rows - done, blockEnd - scan);
        accumulate(samples.data() + done * std::size_t(channels_), n);
        done += n;
        scan += n;
    }
    // Closes a block this read has just filled, so the next write already includes it.
    advanceTo(scan);
}

} // namespace recorder
