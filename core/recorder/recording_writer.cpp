/*
 * Batches reads in memory and writes them to the file together. add() converts the samples and
 * extends the tables and the summary; write() hands everything over and empties the batches.
 * create() must come first, as it sets the channel count and the summary.
 */
#include "recording_writer.h"

#include "sample_fit.h"

namespace recorder {

bool RecordingWriter::create(const std::string &path, const acquisition::RunStart &start,
                             const RecordingInfo &info)
{
    channels_ = start.settings.channelCount;
    summary_.emplace(channels_);
    return file_.create(path, start, info);
}

void RecordingWriter::addGaps(std::span<const layout::GapRow> gaps)
{
    for (layout::GapRow gap : gaps) {
        // The caller's row is ignored. With 500 rows in the file and 200 pending, the gap is
        // placed at row 700.
        gap.row = rowsAdded();
        gaps_.push_back(gap);
        ++gapsAdded_;
    }
}

void RecordingWriter::add(const QueuedRead &read)
{
    addGaps(read.gaps);
    const std::uint64_t row = rowsAdded();
    // The limit spans the whole file, while `inexact_` is emptied by each write, so the rows kept
    // so far are counted separately.
    const std::uint64_t room = layout::kInexactRowsLimit - inexactKept_;
    const std::size_t keptBefore = inexact_.size();
    const std::size_t offset = scans_.size();
    const std::uint32_t misfits =
        appendAsFloat32(read.samples, channels_, row, scans_, inexact_, keptBefore + room);
    inexactKept_ += inexact_.size() - keptBefore;
    if (summary_)
        summary_->add(read.firstScan, std::span<const float>(scans_).subspan(offset), read.scans);
    inexactSamples_ += misfits;
    pendingRows_ += read.scans;
    reads_.push_back({row, read.firstScan, read.scans, read.code, read.seconds, misfits});
    ++readsAdded_;
}

bool RecordingWriter::write(bool durable)
{
    // Scans first, so that no table row points past the scans a reader can see.
    bool ok = file_.appendScans(scans_, pendingRows_) && file_.appendReads(reads_) &&
              file_.appendGaps(gaps_) && file_.appendInexact(inexact_);
    // Only finished blocks are written; open ones stay in the builder.
    for (int level = 0; ok && summary_ && level < summary_->shape().levels; ++level)
        ok = file_.appendSummary(level, summary_->completed(level), summary_->completedRows(level));
    ok = ok && (!durable || file_.flush());
    if (summary_)
        summary_->clearCompleted();
    // The batches are emptied even when a write failed, so calling again does not repeat them.
    scans_.clear();
    pendingRows_ = 0;
    reads_.clear();
    gaps_.clear();
    inexact_.clear();
    return ok;
}

bool RecordingWriter::close()
{
    return file_.close();
}

} // namespace recorder
