/*
 * Builds an HDF5 recording and appends to it while others may read it. create() makes the file,
 * its attributes and its datasets, then switches to single-writer/multiple-reader mode; after
 * that, rows are added through appendRows. rows_ counts what was written and flushed_ what the
 * last completed flush covered, so the difference is what a failure gives up. Once fail() has set
 * broken_, close() takes the way through closeAfterFailure, which cuts the tables back to flushed_
 * before closing, or abandons the handles so that nothing more is written.
 */
#include "recording_file.h"

#include "h5_types.h"
#include "iso_time.h"

#include <array>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace recorder {

namespace {

constexpr hsize_t kTableChunkRows = 1024;

std::string hexOf(std::span<const std::uint8_t> bytes)
{
    std::string text;
    // Two digits and the terminator: byte 10 becomes "0a", so every byte takes the same width.
    char digits[3];
    for (std::uint8_t b : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", b);
        text += digits;
    }
    return text;
}

bool addAttribute(hid_t object, const char *name, hid_t type, const void *value, hsize_t count = 1)
{
    // A single value is stored as a scalar, more as a one-dimensional array, as for the two ends
    // of the voltage range.
    const H5Space space(count == 1 ? H5Screate(H5S_SCALAR) : H5Screate_simple(1, &count, nullptr));
    const H5Attr attr(H5Acreate2(object, name, type, space.get(), H5P_DEFAULT, H5P_DEFAULT));
    return attr.valid() && H5Awrite(attr.get(), type, value) >= 0;
}

bool addText(hid_t object, const char *name, const std::string &text)
{
    const H5Type type = utf8StringType();
    // A variable-length string is written from the address of a char pointer, hence &value below
    // and not the text itself.
    const char *value = text.c_str();
    return addAttribute(object, name, type.get(), &value);
}

H5Dataset createTable(hid_t file, const char *name, hid_t type, int rank, const hsize_t *chunk)
{
    // Starts with no rows and a fixed width. Only the row count may grow, and HDF5 allows an
    // unlimited dimension only in a chunked dataset. With rank 1 the second entries are not read.
    std::array<hsize_t, 2> dims{0, hsize_t(rank == 2 ? chunk[1] : 0)};
    const std::array<hsize_t, 2> maxDims{H5S_UNLIMITED, dims[1]};
    const H5Space space(H5Screate_simple(rank, dims.data(), maxDims.data()));
    const H5Plist create(H5Pcreate(H5P_DATASET_CREATE));
    H5Pset_chunk(create.get(), rank, chunk);
    return H5Dataset(
        H5Dcreate2(file, name, type, space.get(), H5P_DEFAULT, create.get(), H5P_DEFAULT));
}

} // namespace

bool RecordingFile::fail(const std::string &what)
{
    // Marks a failure of the file itself, after which close() may not trust the rows since the
    // last flush.
    broken_ = true;
    // Read even when an error is already kept, because reading also clears the stack for the next
    // call.
    const std::string stack = lastH5Error();
    // The first failure stays as the reason; later ones often only follow from it.
    if (error_.empty())
        error_ = stack.empty() ? what : what + ": " + systemReason(stack);
    return false;
}

bool RecordingFile::create(const std::string &path, const acquisition::RunStart &start,
                           const RecordingInfo &info)
{
    // Has to precede the other HDF5 calls here, as it also sets the library's behaviour at exit,
    // which cannot be changed once the library has started.
    silenceH5Errors();
    path_ = path;
    channels_ = start.settings.channelCount;
    if (channels_ <= 0)
        return fail("cannot record a run without channels");
    const H5Plist access(H5Pcreate(H5P_FILE_ACCESS));
    // Single-writer/multiple-reader mode needs the newest file format.
    H5Pset_libver_bounds(access.get(), H5F_LIBVER_LATEST, H5F_LIBVER_LATEST);
    // Replaces a file that already exists at this path.
    file_ = H5File(H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, access.get()));
    if (!file_.valid())
        return fail("cannot create " + path);
    // Device and inode identify the file itself; stillInPlace() compares them to notice that the
    // path has come to mean another one.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        device_ = st.st_dev;
        inode_ = st.st_ino;
    }
    // Both have recorded their error through fail() by the time they return false.
    if (!writeAttributes(start, info) || !createDatasets(channels_))
        return false;
    // From here on the file only grows; a reader may open it at any time.
    if (H5Fstart_swmr_write(file_.get()) < 0)
        return fail("cannot switch " + path + " to single-writer mode");
    // From now on a failed recording must be rolled back before it is closed; until then there are
    // no rows to lose.
    growing_ = true;
    return true;
}

bool RecordingFile::writeAttributes(const acquisition::RunStart &start, const RecordingInfo &info)
{
    const hid_t root = file_.get();
    const std::int32_t channels = start.settings.channelCount;
    const std::int32_t perRead = start.settings.scansPerRead;
    const std::int32_t version = layout::kLayoutVersion;
    const std::uint64_t inexactLimit = layout::kInexactRowsLimit;
    const std::array<double, 2> range{-10.0, 10.0};
    // The start also as numbers: the reader reads no text.
    const std::int64_t startMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(start.wallClock.time_since_epoch())
            .count();
    const auto offset = std::int32_t(utcOffsetSeconds(start.wallClock));
    // Stops at the first attribute that fails, so the error stack still tells of that one when
    // fail() reads it.
    const bool ok =
        addAttribute(root, layout::kRequestedRate, H5T_NATIVE_DOUBLE, &start.settings.rateHz) &&
        addAttribute(root, layout::kClockRate, H5T_NATIVE_DOUBLE, &start.realRateHz) &&
        addAttribute(root, layout::kChannelCount, H5T_NATIVE_INT32, &channels) &&
        addAttribute(root, layout::kScansPerRead, H5T_NATIVE_INT32, &perRead) &&
        addAttribute(root, layout::kRangeVolts, H5T_NATIVE_DOUBLE, range.data(), 2) &&
        addAttribute(root, layout::kLayoutVersionAttr, H5T_NATIVE_INT32, &version) &&
        addAttribute(root, layout::kInexactLimit, H5T_NATIVE_UINT64, &inexactLimit) &&
        addAttribute(root, layout::kStartUnixMs, H5T_NATIVE_INT64, &startMs) &&
        addAttribute(root, layout::kStartUtcOffset, H5T_NATIVE_INT32, &offset) &&
        addText(root, layout::kConfigBlock, hexOf(start.configBlock)) &&
        addText(root, layout::kLibraryFile, info.libraryFile) &&
        addText(root, layout::kStartTime, isoLocalTime(start.wallClock)) &&
        addText(root, layout::kProgramVersion, info.programVersion);
    return ok || fail("cannot write the attributes of " + path_);
}

bool RecordingFile::createDatasets(int channels)
{
    const std::array<hsize_t, 2> scanChunk{layout::chunkRows(channels), hsize_t(channels)};
    // The file holds little-endian 32-bit floats on every machine; the appends pass native floats
    // and HDF5 converts them.
    scans_ = createTable(file_.get(), layout::kScans, H5T_IEEE_F32LE, 2, scanChunk.data());
    // Kept as members because each later append needs them again as the type of the rows in
    // memory.
    readType_ = readRowType();
    gapType_ = gapRowType();
    inexactType_ = inexactRowType();
    const hsize_t tableChunk = kTableChunkRows;
    reads_ = createTable(file_.get(), layout::kReads, readType_.get(), 1, &tableChunk);
    gaps_ = createTable(file_.get(), layout::kGaps, gapType_.get(), 1, &tableChunk);
    inexact_ = createTable(file_.get(), layout::kInexact, inexactType_.get(), 1, &tableChunk);
    const bool ok = scans_.valid() && reads_.valid() && gaps_.valid() && inexact_.valid();
    return (ok && createSummary(channels)) || fail("cannot create the datasets of " + path_);
}

// Created with the rest: no dataset can be added once readers may open the file.
bool RecordingFile::createSummary(int channels)
{
    const H5Handle<H5Gclose> group(
        H5Gcreate2(file_.get(), layout::kSummary, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
    const std::uint64_t first = layout::kFirstBlockScans, factor = layout::kLevelFactor;
    const std::int32_t levels = layout::kSummaryLevelCount;
    if (!group.valid() ||
        !addAttribute(group.get(), layout::kSummaryFirstBlock, H5T_NATIVE_UINT64, &first) ||
        !addAttribute(group.get(), layout::kSummaryFactor, H5T_NATIVE_UINT64, &factor) ||
        !addAttribute(group.get(), layout::kSummaryLevels, H5T_NATIVE_INT32, &levels))
        return false;
    for (int level = 1; level <= levels; ++level) {
        const std::array<hsize_t, 2> chunk{layout::summaryChunkRows(channels),
                                           hsize_t(channels) * layout::kSummaryValues};
        summary_.emplace_back(createTable(file_.get(), layout::summaryLevelName(level).c_str(),
                                          H5T_IEEE_F32LE, 2, chunk.data()));
        // The counters grow together with summary_, so one index fits all three. Names count
        // levels from 1, the index from 0: level 1 is summary_[0].
        rows_.summary.push_back(0);
        flushed_.summary.push_back(0);
        if (!summary_.back().valid())
            return false;
    }
    return true;
}

// The pointers lead to the members themselves, so closing or abandoning through them changes this
// object.
std::vector<H5Dataset *> RecordingFile::datasets()
{
    std::vector<H5Dataset *> all{&scans_, &reads_, &gaps_, &inexact_};
    for (H5Dataset &set : summary_)
        all.push_back(&set);
    return all;
}

// Extends the dataset, selects the new rows in it and writes them there. `count` is both the place
// to write at and the total to update. Tables of rank 1 pass 0 columns, which HDF5 does not read.
bool RecordingFile::appendRows(const H5Dataset &set, int rank, hid_t memType, std::uint64_t &count,
                               const void *data, std::uint64_t rows, hsize_t columns)
{
    if (failed())
        return false;
    if (rows == 0)
        return true;
    // With 1000 rows present and 200 to add, the dataset grows to 1200 and the selection starts at
    // row 1000.
    const std::array<hsize_t, 2> newSize{count + rows, columns};
    const std::array<hsize_t, 2> start{count, 0};
    const std::array<hsize_t, 2> size{rows, columns};
    if (H5Dset_extent(set.get(), newSize.data()) < 0)
        return fail("cannot extend " + path_);
    // Fetched after the extension: a dataspace from before would still have the old size, and the
    // new rows would lie outside it.
    const H5Space fileSpace(H5Dget_space(set.get()));
    const H5Space memSpace(H5Screate_simple(rank, size.data(), nullptr));
    if (H5Sselect_hyperslab(fileSpace.get(), H5S_SELECT_SET, start.data(), nullptr, size.data(),
                            nullptr) < 0 ||
        H5Dwrite(set.get(), memType, memSpace.get(), fileSpace.get(), H5P_DEFAULT, data) < 0)
        return fail("cannot write to " + path_);
    // Counted only once written, so after a failed write the count still tells of whole appends.
    count += rows;
    return true;
}

bool RecordingFile::appendScans(std::span<const float> samples, std::uint64_t rows)
{
    return appendRows(scans_, 2, H5T_NATIVE_FLOAT, rows_.scans, samples.data(), rows,
                      hsize_t(channels_));
}

bool RecordingFile::appendSummary(int level, std::span<const float> entries, std::uint64_t rows)
{
    // Levels are counted from 0 here; the message adds 1 to match the names in the file.
    if (level < 0 || std::size_t(level) >= summary_.size())
        return fail("no summary level " + std::to_string(level + 1) + " in " + path_);
    return appendRows(summary_[std::size_t(level)], 2, H5T_NATIVE_FLOAT,
                      rows_.summary[std::size_t(level)], entries.data(), rows,
                      hsize_t(channels_) * layout::kSummaryValues);
}

bool RecordingFile::appendReads(std::span<const layout::ReadRow> rows)
{
    return appendRows(reads_, 1, readType_.get(), rows_.reads, rows.data(), rows.size(), 0);
}

bool RecordingFile::appendGaps(std::span<const layout::GapRow> rows)
{
    return appendRows(gaps_, 1, gapType_.get(), rows_.gaps, rows.data(), rows.size(), 0);
}

bool RecordingFile::appendInexact(std::span<const layout::InexactRow> rows)
{
    return appendRows(inexact_, 1, inexactType_.get(), rows_.inexact, rows.data(), rows.size(), 0);
}

bool RecordingFile::stillInPlace() const
{
    struct stat st {};
    // The path merely existing is not enough: a new file under the same name has another inode.
    return ::stat(path_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_;
}

bool RecordingFile::flush()
{
    if (failed())
        return false;
    // Each table's rows reach the disk before the metadata that counts them. The file's own
    // flush goes on to write the metadata after a failed data write, and readers would then
    // find rows that were never written.
    for (const H5Dataset *set : datasets())
        if (H5Dflush(set->get()) < 0)
            return fail("cannot write to " + path_);
    if (H5Fflush(file_.get(), H5F_SCOPE_LOCAL) < 0)
        return fail("cannot write to " + path_);
    // Taken only after every flush above succeeded; rollBackToFlush() returns to these counts.
    flushed_ = rows_;
    // Writes to a removed file succeed and vanish with it: that is a lost recording.
    if (!stillInPlace()) {
        // Sets the error without broken_: the open file is still sound, so close() closes it the
        // ordinary way, with no rollback.
        error_ = path_ + " was removed or replaced while recording";
        return false;
    }
    return true;
}

std::uint64_t RecordingFile::bytesOnDisk() const
{
    hsize_t size = 0;
    if (file_.valid() && H5Fget_filesize(file_.get(), &size) < 0)
        return 0;
    return size;
}

// Forgets the identifiers without closing them, so the library keeps the file open and writes
// nothing through a close. This depends on its closing at exit being turned off.
void RecordingFile::abandon()
{
    for (H5Dataset *set : datasets())
        set->abandon();
    file_.abandon();
}

bool RecordingFile::rollBackToFlush()
{
    const std::pair<H5Dataset *, std::uint64_t> tables[] = {{&scans_, flushed_.scans},
                                                            {&reads_, flushed_.reads},
                                                            {&gaps_, flushed_.gaps},
                                                            {&inexact_, flushed_.inexact}};
    for (const auto &[set, rows] : tables) {
        // With 5000 scans written and 4096 flushed, the table shrinks to 4096 rows. The second
        // entry counts only for the scans, as the other three tables have rank 1.
        const std::array<hsize_t, 2> size{rows, hsize_t(channels_)};
        if (H5Dset_extent(set->get(), size.data()) < 0)
            return false;
    }
    for (std::size_t l = 0; l < summary_.size(); ++l) {
        const std::array<hsize_t, 2> size{flushed_.summary[l],
                                          hsize_t(channels_) * layout::kSummaryValues};
        if (H5Dset_extent(summary_[l].get(), size.data()) < 0)
            return false;
    }
    // Reached only when every table was cut back, so the counts match the extents again.
    rows_ = flushed_;
    return true;
}

// A close ends by setting the file's length to the space the library allocated, and records
// that length; where the file cannot be that long (a file size limit), the closed file would
// open nowhere. Lengthening it first makes a hole, which takes no disk space.
bool RecordingFile::lengthenToAllocated() const
{
    hsize_t allocated = 0;
    struct stat st {};
    if (H5Fget_filesize(file_.get(), &allocated) < 0 || ::stat(path_.c_str(), &st) != 0)
        return false;
    // A file already long enough is left alone, since truncating to a smaller size would cut off
    // data.
    return hsize_t(st.st_size) >= allocated || ::truncate(path_.c_str(), off_t(allocated)) == 0;
}

// Rows past the last flush may be missing on disk: a file that showed them must not open as if
// whole. Where they cannot be dropped, or the close could not end well, nothing more is
// written, and the file keeps what its last flush left: a valid file for readers that accept
// one still marked open for writing.
bool RecordingFile::closeRolledBack()
{
    // A file that never reached growing_ has no flushed rows to protect and goes straight to the
    // close. Otherwise both steps must succeed, the rollback first, because it may change what the
    // library has allocated.
    if (growing_ && !(rollBackToFlush() && lengthenToAllocated())) {
        abandon();
        return false;
    }
    bool closed = true;
    // reset() stands before `closed` so that each dataset is closed even after one has failed.
    for (H5Dataset *set : datasets())
        closed = set->reset() && closed;
    // A dataset left open would keep the file open behind a close that succeeded.
    return file_.reset() && closed;
}

bool RecordingFile::closeAfterFailure()
{
    // The file was never created, or an earlier close has already given up its handle: the error
    // stands as it is.
    if (!file_.valid())
        return false;
    const bool closed = closeRolledBack();
    rows_ = flushed_; // what the file holds, closed or not
    lastH5Error();    // what the attempt left on the error stack
    // The failure came during creation, so there are no scans to report.
    if (!growing_) {
        if (!closed)
            error_ += ". The file could not be closed.";
        return false;
    }
    const std::string held = std::to_string(rows_.scans) + " scans written up to its last flush";
    if (closed)
        error_ += ". The file was closed and holds the " + held + ".";
    else
        error_ += ". The file could not be closed: it holds the " + held +
                  ", but opens only in single-writer/multiple-reader mode (h5py: swmr=True) until "
                  "'h5clear -s " +
                  path_ + "' (package hdf5-tools) clears its open-for-writing mark.";
    return false;
}

bool RecordingFile::close()
{
    if (broken_)
        return closeAfterFailure();
    // The datasets go first, because an open one would keep the file open after its own handle is
    // closed.
    for (H5Dataset *set : datasets())
        set->reset();
    // No file is open, as after an earlier close; only the recorded error decides the result.
    if (!file_.valid())
        return !failed();
    // A removed file closes cleanly: nothing failed but the file's place.
    if (!file_.reset())
        return fail("cannot close " + path_);
    return !failed();
}

} // namespace recorder
