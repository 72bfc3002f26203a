#pragma once

#include "recorded_runs.h"
#include "recording_reader.h"
#include "recording_view.h"
#include "summary_levels.h"
#include "summary_store.h"
#include "table_order.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace recorder {

// Whether another process holds the file open for writing: such a file opens only as a
// single-writer/multiple-reader reader.
bool heldByWriter(const std::string &path);
// Whether an open file is in single-writer mode: opened by a writer of this process, the
// library hands the reader the writer's file.
bool inWriterMode(hid_t file);

// What an open RecordingView holds; shared by the files that implement it.
struct RecordingView::State {
    std::string path;
    std::string error;
    bool open = false;
    bool beingWritten = false;
    RecordingReader reader;
    int version = 1;
    int channels = 0;
    double rate = 0;
    std::pair<double, double> range{-10, 10};
    std::optional<std::int64_t> startMs;
    int utcOffset = 0;
    RecordedRuns runs;
    ReadsOrder readsOrder; // of the /reads rows taken into `runs`
    std::vector<ViewGap> gaps;
    std::uint64_t endScan = 0;
    std::unique_ptr<FileSummary> fileSummary;
    std::unique_ptr<BuiltSummary> built;
    std::uint64_t builtRows = 0; // rows of /scans the built summary has taken
    SummaryLevels levels;
    std::vector<ViewMarker> markers;
    std::optional<ViewSpan> lastView;

    bool fail(const std::string &what)
    {
        if (error.empty())
            error = what;
        return false;
    }
    // Reads the rows of /scans in `row`.. into `out`.
    bool readRows(std::uint64_t row, std::uint64_t count, std::vector<float> &out);
    // Reads the reads and gaps again; false on a fault.
    bool readTables();
    // The summary: the file's, or one built from the scans (with progress) where the file has
    // none or it lags.
    bool prepareSummary(const ViewProgress &progress);
    bool buildFrom(std::uint64_t row, const ViewProgress &progress);
    // Reads through the file's summary; through the built one once there is one.
    bool attachFileSummary();
    bool attachBuilt();
    // Closes the file, keeping what was read and built.
    void letGo();
    // Opens the file again after it was let go (to save into it), keeping what was built.
    bool reopen();
    // Lets the file go and opens it again to see whether a writer still holds it.
    bool checkWriter();
    bool readMarkers();
};

} // namespace recorder
