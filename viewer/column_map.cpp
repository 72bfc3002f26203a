/*
 * Turns the visible span of a recording, which may start and end between scans, into ranges of
 * whole scans. One path serves a view drawn as columns, with columnBounds splitting the request it
 * is given; the other serves a view drawn as samples. Every range is kept within the recording and
 * is empty rather than reversed.
 */
#include "column_map.h"

#include <algorithm>
#include <cmath>

namespace viewer {

ColumnRequest columnRequest(const ViewSpan &span)
{
    const auto total = std::int64_t(std::ceil(span.total()));
    const auto first = std::clamp(std::int64_t(std::floor(span.start())), std::int64_t(0), total);
    const double perColumn = span.scansPerPixel();
    const double wanted = std::min(span.end(), double(total));
    // Whole columns only, so that the request's scans split over them as the view's do.
    const int columns =
        std::clamp(int(std::ceil((wanted - double(first)) / perColumn - 1e-9)), 0, span.width());
    const auto end =
        std::min(total, first + std::int64_t(std::llround(double(columns) * perColumn)));
    return {{first, std::max(end, first)}, columns};
}

std::vector<std::int64_t> columnBounds(const ColumnRequest &request)
{
    std::vector<std::int64_t> bounds(std::size_t(request.columns) + 1);
    const std::int64_t span = request.scans.count();
    // Multiplying before dividing spreads the remainder: 10 scans from 0 in 4 columns give 0, 2,
    // 5, 7, 10. No columns give one bound, the first scan.
    for (int c = 0; c <= request.columns; ++c)
        bounds[std::size_t(c)] =
            request.scans.first + (request.columns ? std::int64_t(c) * span / request.columns : 0);
    return bounds;
}

ScanWindow sampleWindow(const ViewSpan &span)
{
    const auto total = std::int64_t(std::ceil(span.total()));
    const std::int64_t first =
        std::clamp(std::int64_t(std::floor(span.start())) - 1, std::int64_t(0), total);
    const std::int64_t end =
        std::clamp(std::int64_t(std::ceil(span.end())) + 1, std::int64_t(0), total);
    return {first, std::max(end, first)};
}

} // namespace viewer
