/*
 * Turns a span of a recording into a scene the painter can draw, in two stages. fetchTraces reads
 * either pixel-column extents or single samples into a TraceData; buildScene maps that, with gaps,
 * markers, cursors and ticks, to plot pixels without touching the recording, so a frame can be
 * rebuilt from data already held. A span counts scans from the recording's first scan, while gaps,
 * markers and cursors carry stream scans, so the base is added or subtracted wherever the two
 * meet.
 */
#include "trace_data.h"

#include <cmath>

namespace viewer {
namespace {

void fetchColumns(TraceData &data, recorder::RecordingView &view, const ViewSpan &span,
                  const std::vector<int> &channels)
{
    const ColumnRequest request = columnRequest(span);
    // Columns start as NaN, which ColumnExtent::empty() reports as empty; the default of 0 to 0
    // would draw a line at zero volts. Whatever the recording does not fill stays a break.
    data.columns.assign(channels.size(), std::vector<ColumnExtent>(std::size_t(span.width()),
                                                                   ColumnExtent{NAN, NAN}));
    if (request.columns <= 0 || request.scans.count() <= 0)
        return;
    const std::uint64_t base = view.firstScan();
    const recorder::ViewColumns got =
        view.columns(channels, base + std::uint64_t(request.scans.first),
                     base + std::uint64_t(request.scans.end), request.columns);
    for (std::size_t i = 0; i < got.perChannel.size() && i < channels.size(); ++i)
        for (std::size_t c = 0; c < got.perChannel[i].size() && c < data.columns[i].size(); ++c) {
            const recorder::ViewColumn &col = got.perChannel[i][c];
            if (col.count > 0)
                data.columns[i][c] = {col.min, col.max};
        }
}

void fetchSamples(TraceData &data, recorder::RecordingView &view, const ViewSpan &span,
                  const std::vector<int> &channels)
{
    const ScanWindow window = sampleWindow(span);
    data.sampleVolts.assign(channels.size(), {});
    if (window.count() <= 0)
        return;
    const std::uint64_t base = view.firstScan();
    const recorder::ViewSamples got =
        view.samples(base + std::uint64_t(window.first), base + std::uint64_t(window.end));
    const auto perScan = std::size_t(view.channels());
    // Scans 5, 6, 9 become 5, 6, NaN, 9, and each channel gets a NaN at the same index, so
    // sampleVolts stays parallel to sampleScans.
    for (std::size_t k = 0; k < got.scan.size(); ++k) {
        // A scan that does not follow the one before begins a new line.
        if (k > 0 && got.scan[k] != got.scan[k - 1] + 1) {
            data.sampleScans.push_back(NAN);
            for (auto &v : data.sampleVolts)
                v.push_back(NAN);
        }
        data.sampleScans.push_back(double(got.scan[k] - base));
        for (std::size_t i = 0; i < channels.size(); ++i) {
            // Volts lie scan by scan: with 4 channels, channel 3 of the third scan (k = 2) is at 2
            // * 4 + 3 = 11.
            const std::size_t at = k * perScan + std::size_t(channels[i]);
            data.sampleVolts[i].push_back(at < got.volts.size() ? got.volts[at] : NAN);
        }
    }
}

} // namespace

TraceData fetchTraces(recorder::RecordingView &view, const ViewSpan &span,
                      const std::vector<int> &channels)
{
    TraceData data;
    data.samples = drawsSamples(span);
    if (data.samples)
        fetchSamples(data, view, span, channels);
    else
        fetchColumns(data, view, span, channels);
    return data;
}

// gapColour compares against these exact strings, so a name changed here alone loses its colour
// and gets the grey of an unknown cause.
QString gapCauseName(recorder::layout::GapCause cause)
{
    switch (cause) {
    case recorder::layout::GapCause::Overrun:
        return QStringLiteral("overrun");
    case recorder::layout::GapCause::RampBreak:
        return QStringLiteral("ramp break");
    case recorder::layout::GapCause::RecordingDrop:
        return QStringLiteral("recording drop");
    }
    return QStringLiteral("gap");
}

double scanX(const ViewSpan &span, std::uint64_t base, std::uint64_t scan)
{
    // Both scans become doubles before the subtraction, because an unsigned difference would wrap
    // for a scan before the base.
    return span.pixelOf(double(scan) - double(base) + 0.5);
}

TraceScene buildScene(const TraceData &data, const ViewSpan &span, const SceneInputs &in)
{
    TraceScene scene;
    scene.plotWidth = span.width();
    scene.samples = data.samples;
    scene.pixelsPerSample = 1 / span.scansPerPixel();
    for (const double s : data.sampleScans)
        scene.sampleX.push_back(span.pixelOf(s + 0.5));
    for (std::size_t i = 0; i < in.channels.size(); ++i) {
        ChannelTrace trace;
        trace.name = i < std::size_t(in.names.size()) ? in.names[qsizetype(i)]
                                                      : QStringLiteral("Ch %1").arg(in.channels[i]);
        if (data.samples && i < data.sampleVolts.size())
            trace.samples = data.sampleVolts[i];
        else if (!data.samples && i < data.columns.size())
            trace.columns = data.columns[i];
        // One of the two vectors is empty here, so the fit rests on whichever form was fetched.
        trace.range =
            in.fitVolts ? fittedRange(trace.columns, trace.samples, in.converter) : in.converter;
        scene.channels.push_back(std::move(trace));
    }
    const double base = double(in.base);
    for (const recorder::ViewGap &g : in.gaps) {
        const double from = span.pixelOf(double(g.firstScan) - base);
        const double to = span.pixelOf(double(g.firstScan + g.count) - base);
        if (to >= 0 && from <= span.width())
            scene.gaps.push_back({from, to, gapCauseName(g.cause)});
    }
    for (const recorder::ViewMarker &m : in.markers)
        scene.markers.push_back({scanX(span, in.base, m.scan), QString::fromStdString(m.note)});
    // Tick times count from stream scan 0, hence the base. With base 1000 at 100 Hz, a span from 0
    // starts at 10 s, and the tick at 12 s goes back to 12 * 100 - 1000 = scan 200 of the span.
    const double from = (base + span.start()) / in.rateHz, to = (base + span.end()) / in.rateHz;
    scene.ticks = timeTicks(from, to, span.width(), in.wallStart);
    for (const TimeTick &t : scene.ticks)
        scene.tickX.push_back(span.pixelOf(t.seconds * in.rateHz - base));
    if (in.cursorA)
        scene.cursorA = scanX(span, in.base, *in.cursorA);
    if (in.cursorB)
        scene.cursorB = scanX(span, in.base, *in.cursorB);
    scene.cursorBActive = in.cursorBActive;
    return scene;
}

} // namespace viewer
