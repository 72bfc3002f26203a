/*
 * Keeps an open recording ready for drawing and follows it while it grows. open() takes the
 * attributes, tables and markers from the reader and then attaches a summary, either the file's
 * own or one built from the raw scans; refresh() repeats the parts that can have changed.
 * Everything lives in one State object, which close() replaces whole. The summary levels hold
 * pointers to the summary and to the runs, so they are detached before the file's summary is
 * dropped on letting go of the file.
 */
#include "recording_view.h"

#include "recording_structure.h"
#include "recording_view_state.h"
#include "summary_structure.h"

#include <algorithm>

namespace recorder {

namespace {

// Rows of /reads read at once: 2.5 MB.
constexpr std::size_t kReadsPiece = 65536;

// Bytes of /scans read at once while building a summary.
constexpr std::uint64_t kBuildBytes = 4u << 20;

} // namespace

// HDF5 shares one open file within a process, so a read-only open may land on the file that a
// recorder of this process has open for writing. The intent flags reveal that.
bool inWriterMode(hid_t file)
{
    unsigned intent = 0;
    return H5Fget_intent(file, &intent) >= 0 && (intent & H5F_ACC_SWMR_WRITE) != 0;
}

// Probes with a plain read-only open, without the reader's SWMR flag, which HDF5 refuses while the
// file is marked as open for writing. Any other failure counts as held too, so the caller must
// first know that the file can be opened, and must have closed its own handle.
bool heldByWriter(const std::string &path)
{
    const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
    if (file < 0) {
        H5Eclear2(H5E_DEFAULT);
        return true;
    }
    H5Fclose(file);
    return false;
}

// A short result counts as a failure, so callers need not handle part of a block: 3 rows of 8
// channels must give exactly 24 floats.
bool RecordingView::State::readRows(std::uint64_t row, std::uint64_t count, std::vector<float> &out)
{
    out = reader.scans(row, count);
    return !reader.failed() && out.size() == std::size_t(count) * std::size_t(channels);
}

// Reads are taken incrementally, with readsOrder carrying the position and the order check from
// piece to piece and from call to call. Gaps are rebuilt in full each time.
bool RecordingView::State::readTables()
{
    // Taken once, before the reads, as the limit for this whole pass even if the writer adds rows
    // meanwhile.
    const std::uint64_t scanRows = reader.scanRows();
    if (reader.failed())
        return fail(reader.error());
    // The reads not taken yet, in pieces: a table of millions of short reads never in memory
    // whole, and a file that grows read from where it was.
    for (;;) {
        const std::vector<layout::ReadRow> reads = reader.readRows(readsOrder.index, kReadsPiece);
        if (reader.failed())
            return fail(reader.error());
        // Reads beyond the rows a reader sees yet (a writer caught between them) wait.
        std::size_t whole = 0;
        // With 1000 rows visible, a read of 100 scans at row 900 is taken; one at row 950 waits,
        // and so do those after it, to keep the order.
        while (whole < reads.size() && reads[whole].row + reads[whole].scans <= scanRows)
            ++whole;
        const std::span<const layout::ReadRow> taken{reads.data(), whole};
        if (const auto fault = readsFault(taken, readsOrder))
            return fail(path + " is not a recording: " + *fault);
        runs.append(taken);
        // Fewer than a full piece means that the table ended or that a read has to wait; either
        // way there is nothing more to take now.
        if (whole < kReadsPiece)
            break;
    }
    const std::vector<layout::GapRow> rows = reader.gaps();
    if (reader.failed())
        return fail(reader.error());
    gaps.clear();
    endScan = runs.endScan();
    for (const layout::GapRow &g : rows) {
        gaps.push_back({g.firstScan, g.count, g.cause, g.exact != 0});
        // A gap after the last recorded scan extends the span: runs ending at 5000 and a gap of
        // 200 from there give 5200. Gaps before the first recorded scan are listed but do not
        // count here.
        if (!runs.empty() && g.firstScan >= runs.firstScan())
            endScan = std::max(endScan, g.firstScan + g.count);
    }
    return true;
}

// Adds the rows from `row` on to the built summary. builtRows moves on after each block, so a
// later call can resume there without adding a row twice.
bool RecordingView::State::buildFrom(std::uint64_t row, const ViewProgress &progress)
{
    const std::vector<RecordedRun> pieces = runs.within(runs.firstScan(), runs.endScan());
    const double total = double(std::max<std::uint64_t>(runs.recordedScans(), 1));
    std::vector<float> samples;
    // 4 bytes a sample: with 8 channels a block is 131072 rows. The lower bound of one row keeps
    // the loop moving.
    const std::uint64_t buildRows = std::max<std::uint64_t>(1, kBuildBytes / (4u * channels));
    for (const RecordedRun &piece : pieces) {
        for (std::uint64_t done = 0; done < piece.scans;) {
            const std::uint64_t at = piece.row + done;
            const std::uint64_t n = std::min(buildRows, piece.scans - done);
            if (at + n <= row) {
                done += n;
                continue;
            }
            // A block may straddle the resume point: with row 100 and a block of rows 0 to 149,
            // the first 100 are skipped and 50 are added.
            const std::uint64_t skip = at < row ? row - at : 0;
            if (!readRows(at + skip, n - skip, samples))
                return fail(reader.error());
            // The summary is addressed by stream index, not by row, so gaps keep their place on
            // the time axis.
            if (!built->add(piece.firstScan + done + skip, samples, n - skip))
                return fail("cannot write the summary of " + path + " to the cache folder");
            done += n;
            builtRows = at + n;
            if (progress && !progress(double(builtRows) / total))
                return fail("cancelled");
        }
    }
    return true;
}

// summaryFault both checks the summary and fills `found`, whose shape and entries are then used to
// open it. The callback captures `this`, so the State must stay at its address while the levels
// are in use.
bool RecordingView::State::attachFileSummary()
{
    SummaryLayout found;
    if (const auto fault = summaryFault(reader.file(), channels, reader.fileBytes(), &found))
        return fail(path + " is not a recording: " + *fault);
    fileSummary = std::make_unique<FileSummary>();
    if (!fileSummary->open(reader.file(), channels, found.entries))
        return fail(path + " is not a recording: its summary cannot be read");
    levels.reset(channels, found.shape, fileSummary.get(), &runs,
                 [this](std::uint64_t r, std::uint64_t n, std::vector<float> &out) {
                     return readRows(r, n, out);
                 });
    return levels.update() || fail(path + " is not a recording: " + levels.error());
}

// The shape given here must be the one that prepareSummary builds with; both use the default
// SummaryShape.
bool RecordingView::State::attachBuilt()
{
    levels.reset(channels, SummaryShape{}, built.get(), &runs,
                 [this](std::uint64_t r, std::uint64_t n, std::vector<float> &out) {
                     return readRows(r, n, out);
                 });
    return levels.update() || fail(path + " is not a recording: " + levels.error());
}

bool RecordingView::State::prepareSummary(const ViewProgress &progress)
{
    if (version >= 2) {
        if (attachFileSummary())
            return true;
        // Only a summary that lags behind its scans is replaced by a built one; any other fault in
        // it is final.
        if (!levels.lagging())
            return false;
        // The failed attempt left its message in error, and refresh() would go on following
        // fileSummary, so both are cleared before building. The levels are pointed at the new
        // summary by attachBuilt.
        error.clear();
        fileSummary.reset();
    }
    built = std::make_unique<BuiltSummary>(channels, SummaryShape{});
    std::string why;
    if (!built->create(why))
        return fail(why);
    builtRows = 0;
    return buildFrom(0, progress) && attachBuilt();
}

// Detaches the levels before their source is destroyed, keeping their shape. A built summary
// stays, as it does not depend on the open file, and reopen() continues it.
void RecordingView::State::letGo()
{
    // The reader's handles go first: the library opens a file once per process.
    levels.reset(channels, levels.shape(), nullptr, &runs, {});
    fileSummary.reset();
    reader.close();
}

bool RecordingView::State::checkWriter()
{
    // The file must be closed here first, or the probe would meet this process's own open handle
    // instead of asking about the writer.
    letGo();
    const bool held = heldByWriter(path);
    if (!reopen())
        return false;
    beingWritten = held || inWriterMode(reader.file());
    return true;
}

// Brings in what was written up to the closing of the file, then continues the built summary from
// builtRows or attaches the file's own anew. The root attributes are not taken again.
bool RecordingView::State::reopen()
{
    if (!reader.open(path))
        return fail(reader.error());
    return readTables() &&
           (built ? buildFrom(builtRows, {}) && attachBuilt() : attachFileSummary());
}

RecordingView::RecordingView() : d_(std::make_unique<State>()) {}
RecordingView::~RecordingView() = default;

bool RecordingView::open(const std::string &path, const ViewProgress &progress)
{
    close();
    d_->path = path;
    State &d = *d_;
    // This first open proves that the file is a readable recording, so that a refusal in the probe
    // below can be put down to a writer. It is closed again because the probe needs the file free.
    if (!d.reader.open(path))
        return d.fail(d.reader.error());
    d.reader.close();
    d.beingWritten = heldByWriter(path);
    if (!d.reader.open(path))
        return d.fail(d.reader.error());
    d.beingWritten = d.beingWritten || inWriterMode(d.reader.file());
    d.version = int(recorder::layoutVersion(d.reader.file()));
    d.channels = d.reader.channels();
    d.rate = d.reader.clockRateHz();
    // An attribute that is absent or has another number of values leaves the default in place.
    if (const auto range = d.reader.numberAttribute(layout::kRangeVolts); range.size() == 2)
        d.range = {range[0], range[1]};
    if (const auto ms = d.reader.numberAttribute(layout::kStartUnixMs); ms.size() == 1)
        d.startMs = std::int64_t(ms[0]);
    if (const auto offset = d.reader.numberAttribute(layout::kStartUtcOffset); offset.size() == 1)
        d.utcOffset = int(offset[0]);
    // The order matters: prepareSummary works on the runs that readTables fills.
    if (!d.readTables() || !d.readMarkers() || !d.prepareSummary(progress)) {
        // The message is copied first because close() destroys the State that `d` refers to; path
        // and message then go into the fresh one.
        const std::string why = d.error;
        close();
        d_->path = path;
        d_->error = why;
        return false;
    }
    d.open = true;
    return true;
}

// References obtained earlier from path(), error(), gaps() or markers() end here with the old
// State.
void RecordingView::close()
{
    d_ = std::make_unique<State>();
}

bool RecordingView::refresh()
{
    State &d = *d_;
    if (!d.open)
        return false;
    // Both measures are needed: a gap appended at the end moves endScan without adding a recorded
    // scan.
    const std::uint64_t before = d.runs.recordedScans();
    const std::uint64_t endBefore = d.endScan;
    if (!d.readTables())
        return false;
    if (d.fileSummary && !d.fileSummary->refresh(d.reader.fileBytes()))
        return d.fail(d.path + " is not a recording: its summary changed its shape");
    if (d.built && !d.buildFrom(d.builtRows, {}))
        return false;
    // Comes last because the levels draw on the runs and the summary brought up to date above.
    if (!d.levels.update())
        return d.fail(d.path + " is not a recording: " + d.levels.error());
    const auto grew = [&] { return d.runs.recordedScans() != before || d.endScan != endBefore; };
    // A writer that added nothing since may have closed the file (its last rows are read on
    // reopening); one that was killed leaves the file marked open, so it stays being written.
    if (d.beingWritten && !grew() && !d.checkWriter())
        return false;
    // Compared afresh, since reopening the file in checkWriter may have brought in the writer's
    // last rows.
    return grew();
}

bool RecordingView::isOpen() const
{
    return d_->open;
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
    return d_->version;
}
int RecordingView::channels() const
{
    return d_->channels;
}
double RecordingView::clockRateHz() const
{
    return d_->rate;
}
std::pair<double, double> RecordingView::rangeVolts() const
{
    return d_->range;
}
std::optional<std::int64_t> RecordingView::startUnixMs() const
{
    return d_->startMs;
}
int RecordingView::startUtcOffsetSeconds() const
{
    return d_->utcOffset;
}
std::uint64_t RecordingView::firstScan() const
{
    return d_->runs.firstScan();
}
// Not the end of the runs: a gap at the end of the recording is included.
std::uint64_t RecordingView::endScan() const
{
    return d_->endScan;
}
std::uint64_t RecordingView::recordedScans() const
{
    return d_->runs.recordedScans();
}
// The list is cleared and refilled by refresh(), so references to its elements must not be kept
// across that call.
const std::vector<ViewGap> &RecordingView::gaps() const
{
    return d_->gaps;
}
bool RecordingView::beingWritten() const
{
    return d_->beingWritten;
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

} // namespace recorder
