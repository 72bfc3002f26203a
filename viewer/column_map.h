#pragma once

#include "view_span.h"

#include <cstdint>
#include <vector>

namespace viewer {

// Below this many scans a pixel column the view draws the samples themselves.
inline constexpr double kSamplesBelowScansPerColumn = 2;

inline bool drawsSamples(const ViewSpan &span)
{
    return span.scansPerPixel() < kSamplesBelowScansPerColumn;
}

// Scans [first, end) of the view, counted from the recording's first scan.
struct ScanWindow {
    std::int64_t first = 0;
    std::int64_t end = 0;
    std::int64_t count() const { return end - first; }
};

// What a view drawn as columns asks for: the scans from its start to its end or the
// recording's, over as many whole pixel columns as they fill.
struct ColumnRequest {
    ScanWindow scans;
    int columns = 0;
};
ColumnRequest columnRequest(const ViewSpan &span);

// The scans of each column of a request, as the recording view splits them: column c holds
// [bounds[c], bounds[c + 1]), rising, every scan of the request in exactly one column.
std::vector<std::int64_t> columnBounds(const ColumnRequest &request);

// The scans a view of samples needs: from the last one before its start to the first past its
// end, so the line reaches both edges.
ScanWindow sampleWindow(const ViewSpan &span);

} // namespace viewer
