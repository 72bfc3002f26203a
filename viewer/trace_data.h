#pragma once

#include "column_map.h"
#include "recording_view.h"
#include "trace_scene.h"
#include "view_span.h"

#include <QDateTime>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace viewer {

// What one view of a recording fetched: columns or samples of the channels shown. Fetched
// again when the span, the width or the channels change; drawn as often as needed.
struct TraceData {
    bool samples = false;
    std::vector<std::vector<ColumnExtent>> columns; // per channel shown, per pixel column
    std::vector<double> sampleScans;             // scan of each sample, from the first; NaN breaks
    std::vector<std::vector<float>> sampleVolts; // per channel shown, beside sampleScans
};

// The view's data from the recording: `channels` are 0-based, `base` is the recording's first
// scan (the span counts from it).
TraceData fetchTraces(recorder::RecordingView &view, const ViewSpan &span,
                      const std::vector<int> &channels);

// What a frame shows besides the data.
struct SceneInputs {
    std::vector<int> channels;
    QStringList names; // of the channels shown
    double rateHz = 1;
    std::uint64_t base = 0; // the recording's first scan, where the span counts from
    VoltRange converter;
    bool fitVolts = false;
    std::optional<QDateTime> wallStart;
    std::vector<recorder::ViewGap> gaps;
    std::vector<recorder::ViewMarker> markers;
    std::optional<std::uint64_t> cursorA, cursorB; // stream scans
    bool cursorBActive = false;
};

TraceScene buildScene(const TraceData &data, const ViewSpan &span, const SceneInputs &inputs);

// How a gap's cause is named on the trace.
QString gapCauseName(recorder::layout::GapCause cause);

// The x of a stream scan in the plot: the middle of the scan.
double scanX(const ViewSpan &span, std::uint64_t base, std::uint64_t scan);

} // namespace viewer
