#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace monitor {

// The summary of one channel's samples over a stretch of scans: enough to draw their extent and
// to give their mean and RMS, whatever their number.
struct Bucket {
    double min = std::numeric_limits<double>::infinity();
    double max = -std::numeric_limits<double>::infinity();
    double sum = 0;
    double sumSq = 0;
    std::uint64_t count = 0; // finite samples
    bool lost = false;       // scans of its stretch never arrived
    bool nonFinite = false;  // it held a NaN or an infinite sample

    void add(double v)
    {
        if (!std::isfinite(v)) {
            nonFinite = true;
            return;
        }
        min = std::min(min, v);
        max = std::max(max, v);
        sum += v;
        sumSq += v * v;
        ++count;
    }

    void merge(const Bucket &b)
    {
        min = std::min(min, b.min);
        max = std::max(max, b.max);
        sum += b.sum;
        sumSq += b.sumSq;
        count += b.count;
        lost = lost || b.lost;
        nonFinite = nonFinite || b.nonFinite;
    }

    // Held but with a hole: drawn as a break, never joined to its neighbours.
    bool broken() const { return lost || nonFinite || count == 0; }
    double mean() const { return count ? sum / double(count) : std::nan(""); }
    double rms() const { return count ? std::sqrt(sumSq / double(count)) : std::nan(""); }
};

} // namespace monitor
