#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace board_test {

// The code histogram of an overdriving sine's whole cycles, taken as the samples come. A part of
// a cycle left in would tilt every transition level by about its samples over the samples per
// code, however long the record, and no generator runs exactly at the planned frequency; so a
// cycle starts at the first code at or above mid-scale after one below a quarter of the range,
// and only the samples from the first start to the last are kept: they begin and end at one
// phase. The cycles of the record's first and second halves are also kept apart, and the halves'
// difference shows the record's own scatter (noise, and phases unevenly spread).
class WholeCycleHistogram {
public:
    // `samples`: how many will come, for where the halves part.
    WholeCycleHistogram(std::size_t codes, std::uint64_t samples);

    // The next sample's code, below `codes`; none for a sample outside the range, which is left
    // out of the histogram but still counts as a sample.
    void add(std::optional<std::uint32_t> code);

    std::uint64_t cycles() const { return starts_.empty() ? 0 : starts_.size() - 1; }
    std::uint64_t samplesSeen() const { return seen_; }
    // Samples from the first start to the last, outside ones included.
    std::uint64_t samplesKept() const { return last_ - first_; }
    // The sine's frequency from the record: the least-squares slope of the starts, each placed
    // between its two samples; 0 under one cycle.
    double cyclesPerSample() const;
    // The first (0) or second (1) half's cycles' histogram.
    const std::vector<std::uint64_t> &half(int which) const { return halves_[std::size_t(which)]; }
    std::vector<std::uint64_t> histogram() const; // both halves

private:
    void startCycle(std::uint32_t code);

    std::uint32_t quarter_;
    std::uint32_t middle_;
    std::uint64_t planned_;
    bool armed_ = false; // below a quarter since the last start
    std::optional<std::uint32_t> previous_;
    std::uint64_t seen_ = 0;
    std::uint64_t first_ = 0;
    std::uint64_t last_ = 0;
    std::vector<double> starts_;         // in samples, between the two around mid-scale
    std::vector<std::uint32_t> pending_; // the codes of the cycle under way
    std::array<std::vector<std::uint64_t>, 2> halves_;
};

} // namespace board_test
