#pragma once

#include "recording_layout.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace recorder {

// Positions on the time axis are stream scan indices (the device's stream, 0 at the run's
// start, gaps included); a scan's time is its index / clockRateHz(). Spans are half open:
// [firstScan, endScan).

struct ViewGap {
    std::uint64_t firstScan = 0; // stream index of the first scan not recorded
    std::uint64_t count = 0;
    layout::GapCause cause = layout::GapCause::Overrun;
    bool exact = false; // counted exactly, not estimated
};

// One pixel column of one channel. count 0: no recorded scan in it (a gap); min and max are
// then NaN and must not be drawn.
struct ViewColumn {
    float min = 0;
    float max = 0;
    std::uint64_t count = 0; // recorded scans the column reduces
};

struct ViewColumns {
    // perChannel[i][c]: column c of the i-th channel asked for.
    std::vector<std::vector<ViewColumn>> perChannel;
    // Scans per summary entry the columns were made from: 1 means raw samples. Column c
    // holds exactly the entries whose first scan lies in
    // [firstScan + ceil(c * span / n), firstScan + ceil((c + 1) * span / n)): each entry that
    // starts in the span counts in one column, so no peak is lost; the scans before the span's
    // first entry are left out, and the last entries may reach past endScan.
    std::uint64_t entryScans = 1;
};

// Per channel statistics over the recorded scans of a span; count 0 leaves the rest NaN.
struct ChannelStatistics {
    std::uint64_t count = 0;
    double min = 0, max = 0, mean = 0, rms = 0, peakToPeak = 0;
};

// The recorded scans of a span, for drawing single samples.
struct ViewSamples {
    std::vector<std::uint64_t> scan; // stream index of each recorded scan, ascending
    std::vector<float> volts;        // scan.size() x channels(), scan by scan
};

struct ViewMarker {
    std::uint64_t scan = 0; // stream index
    std::string note;       // UTF-8, at most kMaxMarkerNoteBytes (longer is cut)
};
inline constexpr std::size_t kMaxMarkerNoteBytes = 1024;

struct ViewSpan {
    std::uint64_t firstScan = 0;
    std::uint64_t endScan = 0;
};

// Fraction done (0 to 1) of a long step (building a version 1 recording's summary, an
// export). Return false to cancel it; the step then fails with error() "cancelled", and an
// export leaves no file.
using ViewProgress = std::function<bool(double fraction)>;

// Opens a recording for looking at it: any layout version the reader accepts (1 or 2), also one
// still being written or whose writer died. All reads come from the summary levels (written
// while recording in version 2; built when a version 1 file is opened, kept for the session
// outside the process's memory and removed when the view closes), so the cost of a call
// depends on the columns and the edges of a span, not on the recording's length; memory stays
// bounded whatever the length. Every fault leaves one line in error() naming the file; a
// call that fails returns empty results. Not thread-safe: use one view per thread, and one
// view of a file at a time in a process (the HDF5 library shares one handle per file); a
// recorder of the same process writing the file is fine.
class RecordingView {
public:
    RecordingView();
    ~RecordingView();
    RecordingView(const RecordingView &) = delete;
    RecordingView &operator=(const RecordingView &) = delete;

    // Checks the file as the reader does (structure, tables, summary) and reads its
    // attributes, gaps, markers and last view. A version 1 file (or one whose summary lags
    // far behind its scans) has its summary built here, reporting `progress`.
    bool open(const std::string &path, const ViewProgress &progress = {});
    void close();
    bool isOpen() const;
    const std::string &path() const;
    const std::string &error() const;

    int layoutVersion() const;
    int channels() const;
    double clockRateHz() const;
    // [low, high] volts of the converter's range.
    std::pair<double, double> rangeVolts() const;
    // The run's start: milliseconds since the Unix epoch and the zone's offset from UTC in
    // seconds; nullopt where the file does not carry it as numbers (version 1).
    std::optional<std::int64_t> startUnixMs() const;
    int startUtcOffsetSeconds() const;

    // The recording's span on the time axis: from its first recorded scan to the end of its
    // last (a gap at the end included). length() == endScan() - firstScan().
    std::uint64_t firstScan() const;
    std::uint64_t endScan() const;
    std::uint64_t length() const { return endScan() - firstScan(); }
    std::uint64_t recordedScans() const;
    const std::vector<ViewGap> &gaps() const;

    // Follows a file still being written: sees the rows, gaps and summary entries flushed since
    // the last call. Returns whether the recording grew; false with error() on a fault.
    bool refresh();
    // Whether a writer holds the file (it may grow; markers cannot be saved while it does): as
    // seen at open, and again by refresh() once a refresh finds nothing new, so a writer that
    // closed the file is noticed. A writer that died without closing it leaves the file
    // marked open: such a file stays being written.
    bool beingWritten() const;

    // `columnCount` columns over [firstScan, endScan) of the channels asked for (0-based),
    // from the coarsest summary level that still has at least one entry per column, or from
    // the raw scans below about two scans a column. Columns in a gap stay empty.
    ViewColumns columns(std::span<const int> channels, std::uint64_t firstScan,
                        std::uint64_t endScan, int columnCount);

    // Exact statistics of every channel over [firstScan, endScan): whole summary entries
    // inside the span, raw scans at its ragged edges.
    std::vector<ChannelStatistics> spanStatistics(std::uint64_t firstScan, std::uint64_t endScan);

    // The recorded scans of [firstScan, endScan); refused (empty, error()) above `maxScans`.
    ViewSamples samples(std::uint64_t firstScan, std::uint64_t endScan,
                        std::uint64_t maxScans = 1u << 20);

    // Markers and the last view as read at open (or as set since).
    const std::vector<ViewMarker> &markers() const;
    void setMarkers(std::vector<ViewMarker> markers);
    std::optional<ViewSpan> lastView() const;
    void setLastView(ViewSpan span);
    // Writes the markers and the last view into the file: only here, never on its own. The
    // file stays a valid recording for every reader (the CSV export, h5py). Refused while the
    // file is being written.
    bool saveMarkers();

    // [firstScan, endScan) at full resolution: as CSV (the format of the CSV export without an
    // interval), and as a version 2 recording with its summary, gaps inside the span kept.
    bool exportCsv(std::uint64_t firstScan, std::uint64_t endScan, const std::string &out,
                   const ViewProgress &progress = {});
    bool exportRecording(std::uint64_t firstScan, std::uint64_t endScan, const std::string &out,
                         const ViewProgress &progress = {});

private:
    struct State;
    std::unique_ptr<State> d_;
};

} // namespace recorder
