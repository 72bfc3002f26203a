#pragma once

#include "bucket.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace monitor {

// Every delivered scan of a run, summarised in rings of fixed-duration buckets: one ring per
// window length the chart offers, each of about kBucketsPerWindow buckets, so the memory is
// fixed by the rate and channel count however long the run goes on. The longer windows' buckets
// are whole multiples of the shortest, so one pass over a read fills all three.
class ScanStore {
public:
    static constexpr std::array<double, 3> kWindowSeconds{1.0, 10.0, 60.0};
    static constexpr std::size_t kLevels = kWindowSeconds.size();
    static constexpr std::uint64_t kBucketsPerWindow = 2048;
    static constexpr int kMaxChannels = 16; // the converter's channel count

    // Forgets everything; a rate or channel count of zero or less keeps the store empty.
    void reset(double rateHz, int channels);
    // Adds `scans` scans of all channels, scan by scan, starting at stream index `firstScan`;
    // scans the array does not hold are left out. A jump past the newest scan is a loss.
    void append(std::uint64_t firstScan, std::uint32_t scans, int channelCount,
                std::span<const double> samples);

    bool empty() const { return !hasData_; }
    int channels() const { return channels_; }
    double rateHz() const { return rateHz_; }
    std::uint64_t endScan() const { return end_; } // one past the newest scan
    std::uint64_t scansAdded() const { return added_; }
    std::uint64_t resets() const { return resets_; } // tells one run's scans from the next
    std::uint64_t scansPerBucket(std::size_t level) const { return levels_[level].scansPerBucket; }
    std::uint64_t slotCount(std::size_t level) const { return levels_[level].slotCount; }
    // The buckets of all channels of bucket `number` at `level`, or null when not held.
    const Bucket *row(std::size_t level, std::uint64_t number) const;
    std::size_t bytes() const;

private:
    struct Level {
        std::uint64_t scansPerBucket = 1;
        std::uint64_t slotCount = 0;
        std::int64_t head = -1;            // newest bucket number held
        std::vector<std::int64_t> numbers; // per slot
        std::vector<Bucket> buckets;       // per slot, all channels
    };

    Bucket *touch(Level &level, std::uint64_t number);
    void markLost(std::uint64_t from, std::uint64_t to);
    void addRun(const double *scan, std::uint64_t firstScan, std::uint64_t count, int stride,
                int used);

    double rateHz_ = 0;
    int channels_ = 0;
    bool hasData_ = false;
    std::uint64_t end_ = 0;
    std::uint64_t added_ = 0;
    std::uint64_t resets_ = 0;
    std::array<Level, kLevels> levels_;
    std::vector<Bucket> run_; // one read's part of a bucket, per channel
};

} // namespace monitor
