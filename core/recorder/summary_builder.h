#pragma once

#include "recording_layout.h"

#include <cstdint>
#include <span>
#include <vector>

namespace recorder {

// The shape of a summary: the scans of a level-1 entry, the factor from level to level, the
// number of levels.
struct SummaryShape {
    std::uint64_t firstBlockScans = layout::kFirstBlockScans;
    std::uint64_t levelFactor = layout::kLevelFactor;
    int levels = layout::kSummaryLevelCount;
    std::uint64_t blockScans(int level) const; // level 0 is the first
};

// Reduces scans, given in stream order, to the summary's levels: per entry and channel the
// minimum, maximum, sum and sum of squares (layout::kSummaryValues floats). An entry is handed
// out once the stream has passed its end; entries a gap covers are handed out empty.
class SummaryBuilder {
public:
    SummaryBuilder(int channels, SummaryShape shape = {});

    // `rows` scans, row by row, the first at stream index `firstScan`; never back in the stream.
    // The first call sets the origin.
    void add(std::uint64_t firstScan, std::span<const float> samples, std::uint64_t rows);

    // Entries completed and not yet taken, per level, each channels x kSummaryValues floats.
    const std::vector<float> &completed(int level) const { return levels_[level].out; }
    std::uint64_t completedRows(int level) const;
    void clearCompleted();
    // Entries handed out in all, per level.
    std::uint64_t entries(int level) const { return levels_[level].index; }
    const SummaryShape &shape() const { return shape_; }
    int channels() const { return channels_; }

private:
    struct Level {
        std::vector<float> min, max;
        std::vector<double> sum, squares;
        std::uint64_t count = 0; // scans in the entry being built
        std::uint64_t index = 0; // of the entry being built
        std::vector<float> out;
    };
    void reset(Level &level);
    void closeEntry(int level);
    void advanceTo(std::uint64_t scan);
    void accumulate(const float *rows, std::uint64_t count);

    int channels_;
    SummaryShape shape_;
    bool started_ = false;
    std::uint64_t origin_ = 0;
    std::vector<Level> levels_;
};

} // namespace recorder
