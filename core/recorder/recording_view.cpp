#include "recording_view.h"

namespace recorder {

// First cut of the API: every call fails until the summary lands.
struct RecordingView::State {
    std::string path;
    std::string error;
    std::vector<ViewGap> gaps;
    std::vector<ViewMarker> markers;
    std::optional<ViewSpan> lastView;
};

RecordingView::RecordingView() : d_(std::make_unique<State>()) {}
RecordingView::~RecordingView() = default;

bool RecordingView::open(const std::string &path, const ViewProgress &)
{
    d_->path = path;
    d_->error = path + ": the recording view is not built yet";
    return false;
}
void RecordingView::close()
{
    *d_ = State{};
}
bool RecordingView::isOpen() const
{
    return false;
}
const std::string &RecordingView::path() const
{
    return d_->path;
}
const std::string &RecordingView::error() const
{
    return d_->error;
}
int RecordingView::layoutVersion() const
{
    return 0;
}
int RecordingView::channels() const
{
    return 0;
}
double RecordingView::clockRateHz() const
{
    return 0;
}
std::pair<double, double> RecordingView::rangeVolts() const
{
    return {0, 0};
}
std::optional<std::int64_t> RecordingView::startUnixMs() const
{
    return std::nullopt;
}
int RecordingView::startUtcOffsetSeconds() const
{
    return 0;
}
std::uint64_t RecordingView::firstScan() const
{
    return 0;
}
std::uint64_t RecordingView::endScan() const
{
    return 0;
}
std::uint64_t RecordingView::recordedScans() const
{
    return 0;
}
const std::vector<ViewGap> &RecordingView::gaps() const
{
    return d_->gaps;
}
bool RecordingView::refresh()
{
    return false;
}
bool RecordingView::beingWritten() const
{
    return false;
}
ViewColumns RecordingView::columns(std::span<const int>, std::uint64_t, std::uint64_t, int)
{
    return {};
}
std::vector<ChannelStatistics> RecordingView::spanStatistics(std::uint64_t, std::uint64_t)
{
    return {};
}
ViewSamples RecordingView::samples(std::uint64_t, std::uint64_t, std::uint64_t)
{
    return {};
}
const std::vector<ViewMarker> &RecordingView::markers() const
{
    return d_->markers;
}
void RecordingView::setMarkers(std::vector<ViewMarker> markers)
{
    d_->markers = std::move(markers);
}
std::optional<ViewSpan> RecordingView::lastView() const
{
    return d_->lastView;
}
void RecordingView::setLastView(ViewSpan span)
{
    d_->lastView = span;
}
bool RecordingView::saveMarkers()
{
    return false;
}
bool RecordingView::exportCsv(std::uint64_t, std::uint64_t, const std::string &,
                              const ViewProgress &)
{
    return false;
}
bool RecordingView::exportRecording(std::uint64_t, std::uint64_t, const std::string &,
                                    const ViewProgress &)
{
    return false;
}

} // namespace recorder
