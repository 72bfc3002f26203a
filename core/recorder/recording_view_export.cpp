/*
 * Copies a span of scans out of an open recording, either as CSV or as a new recording. The CSV
 * path gives up the view's own file for the length of the export and opens it again afterwards.
 * The recording path keeps the view's reader and feeds rows and gaps to a RecordingWriter, which
 * builds the copy under a temporary name. The copy takes its final name only once everything is
 * written and closed.
 */
#include "csv_export.h"
#include "recording_view.h"
#include "recording_view_state.h"
#include "recording_writer.h"

#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace recorder {

namespace {

// Scans per read of an exported recording.
constexpr std::uint64_t kExportRead = 32768;

acquisition::RunStart exportStart(RecordingReader &reader, const std::optional<std::int64_t> &ms)
{
    acquisition::RunStart start;
    const auto number = [&](const char *name, double fallback) {
        const std::vector<double> v = reader.numberAttribute(name);
        // An attribute that does not hold exactly one number falls back, so a source without a
        // requested rate reports its clock rate instead.
        return v.size() == 1 ? v[0] : fallback;
    };
    start.realRateHz = reader.clockRateHz();
    start.settings.rateHz = number(layout::kRequestedRate, start.realRateHz);
    start.settings.channelCount = reader.channels();
    start.settings.scansPerRead = std::int32_t(number(layout::kScansPerRead, double(kExportRead)));
    if (ms)
        start.wallClock = std::chrono::system_clock::time_point(std::chrono::milliseconds(*ms));
    return start;
}

} // namespace

bool RecordingView::exportCsv(std::uint64_t firstScan, std::uint64_t endScan,
                              const std::string &out, const ViewProgress &progress)
{
    State &d = *d_;
    if (!d.open)
        return false;
    CsvOptions options;
    options.scans = std::make_pair(firstScan, endScan);
    bool stop = false;
    if (progress) {
        // The answer is kept in `stop` because the exporter asks about cancelling through a
        // separate callback.
        options.progress = [&](const CsvProgress &p) { stop = !progress(p.fraction); };
        options.cancelled = [&stop] { return stop; };
    }
    // The export reads through its own handle; the library opens a file once per process.
    d.letGo();
    const CsvResult result = recorder::exportCsv(d.path, out, options);
    // Reopening comes first whatever the export did; if it fails the view is closed and the call
    // reports failure.
    if (!d.reopen()) {
        d.open = false;
        return false;
    }
    return result.ok || d.fail(result.error);
}

bool RecordingView::exportRecording(std::uint64_t firstScan, std::uint64_t endScan,
                                    const std::string &out, const ViewProgress &progress)
{
    State &d = *d_;
    if (!d.open)
        return false;
    const std::string part = out + "." + std::to_string(::getpid()) + ".part";
    RecordingWriter writer;
    // The text attributes are not copied: the reader reads no text from a file.
    if (!writer.create(part, exportStart(d.reader, d.startMs), RecordingInfo{})) {
        const std::string why = writer.file().error();
        writer.close();
        std::remove(part.c_str());
        return d.fail(why);
    }
    std::vector<layout::GapRow> gaps;
    // A count is clipped at the span's end: 300 scans lost from 900 in a span ending at 1000
    // become 100. The row of 0 is a placeholder that addGaps overwrites.
    for (const ViewGap &g : d.gaps)
        if (g.firstScan >= firstScan && g.firstScan < endScan)
            gaps.push_back({g.firstScan, std::min(g.count, endScan - g.firstScan), 0,
                            double(g.firstScan) / d.rate, g.cause, std::uint8_t(g.exact)});
    std::size_t nextGap = 0;
    const double total = double(std::max<std::uint64_t>(d.runs.count(firstScan, endScan), 1));
    double done = 0;
    bool ok = true;
    std::vector<float> rows;
    QueuedRead read;
    for (const RecordedRun &piece : d.runs.within(firstScan, endScan)) {
        // A run of 70000 scans goes out as reads of 32768, 32768 and 4464.
        for (std::uint64_t k = 0; ok && k < piece.scans; k += kExportRead) {
            const std::uint64_t n = std::min(kExportRead, piece.scans - k);
            ok = d.readRows(piece.row + k, n, rows);
            read.firstScan = piece.firstScan + k;
            read.scans = std::uint32_t(n);
            read.seconds = double(read.firstScan + n) / d.rate;
            read.samples.assign(rows.begin(), rows.end());
            read.gaps.clear();
            // Gaps that start before this read travel with it, so the writer places them ahead of
            // the read's first row.
            while (nextGap < gaps.size() && gaps[nextGap].firstScan < read.firstScan)
                read.gaps.push_back(gaps[nextGap++]);
            writer.add(read);
            ok = ok && writer.write(false);
            done += double(n);
            if (ok && progress && !progress(done / total))
                ok = d.fail("cancelled");
        }
    }
    // Gaps after the last recorded scan have no read to carry them.
    writer.addGaps({gaps.data() + nextGap, gaps.size() - nextGap});
    ok = ok && writer.write(true);
    const std::string why = writer.file().error();
    // close() stands on the left so that it runs even after a failure.
    ok = writer.close() && ok;
    if (ok && std::rename(part.c_str(), out.c_str()) == 0)
        return true;
    std::remove(part.c_str());
    return d.fail(why.empty() ? d.error.empty() ? "cannot write " + out : d.error : why);
}

} // namespace recorder
