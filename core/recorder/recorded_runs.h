#pragma once

#include "recording_layout.h"

#include <cstdint>
#include <span>
#include <vector>

namespace recorder {

// Where the recorded scans lie in the stream: the reads merged into runs of consecutive
// stream indices, each with the row of /scans that holds its first scan.
struct RecordedRun {
    std::uint64_t firstScan = 0;
    std::uint64_t row = 0;
    std::uint64_t scans = 0;
    std::uint64_t endScan() const { return firstScan + scans; }
};

class RecordedRuns {
public:
    // `reads` as the reader checked them: in order, each at the row where the last ended.
    void assign(std::span<const layout::ReadRow> reads);
    // More reads after those given so far.
    void append(std::span<const layout::ReadRow> reads);

    bool empty() const { return runs_.empty(); }
    // The first recorded scan and the end of the last.
    std::uint64_t firstScan() const { return runs_.empty() ? 0 : runs_.front().firstScan; }
    std::uint64_t endScan() const { return runs_.empty() ? 0 : runs_.back().endScan(); }
    std::uint64_t recordedScans() const { return before_.empty() ? 0 : before_.back(); }
    // Recorded scans in [first, end).
    std::uint64_t count(std::uint64_t first, std::uint64_t end) const;
    // The pieces of runs inside [first, end), in order.
    std::vector<RecordedRun> within(std::uint64_t first, std::uint64_t end) const;

private:
    std::uint64_t recordedBefore(std::uint64_t scan) const;

    std::vector<RecordedRun> runs_;
    std::vector<std::uint64_t> before_; // recorded scans before run i; one more at the end
};

} // namespace recorder
