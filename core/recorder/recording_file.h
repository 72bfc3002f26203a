#pragma once

#include "h5_handle.h"
#include "read_listener.h"
#include "recording_info.h"
#include "recording_layout.h"

#include <cstdint>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

namespace recorder {

// One recording file being written, in single-writer/multiple-reader mode: everything is
// created first, then the file only grows, and each flush leaves a file that readers, and
// readers after a crash, can open. Every call returns false on failure and leaves the reason
// in error(); after a failure nothing more is written.
class RecordingFile {
public:
    bool create(const std::string &path, const acquisition::RunStart &start,
                const RecordingInfo &info);

    bool appendScans(std::span<const float> samples, std::uint64_t rows);
    bool appendReads(std::span<const layout::ReadRow> rows);
    bool appendGaps(std::span<const layout::GapRow> rows);
    bool appendInexact(std::span<const layout::InexactRow> rows);
    // Whole entries of summary level `level` (0 is the first), channels x kSummaryValues floats
    // each.
    bool appendSummary(int level, std::span<const float> entries, std::uint64_t rows);
    // Makes what was appended durable and visible to readers; also notices a file that was
    // removed or replaced behind the writer's back.
    bool flush();
    // Closes the file. After a failed write, first takes every table back to its last flush,
    // whose rows are all on disk, so that the closed file opens without single-writer mode and
    // holds exactly those rows; error() then also says whether that close worked.
    bool close();

    // Rows appended; after a close that followed a failure, the rows the file holds.
    std::uint64_t scanRows() const { return rows_.scans; }
    int channels() const { return channels_; }
    bool isOpen() const { return file_.valid(); }
    std::uint64_t bytesOnDisk() const;
    const std::string &error() const { return error_; }
    bool failed() const { return !error_.empty(); }

private:
    bool fail(const std::string &what);
    bool writeAttributes(const acquisition::RunStart &start, const RecordingInfo &info);
    bool createDatasets(int channels);
    bool createSummary(int channels);
    std::vector<H5Dataset *> datasets();
    bool appendRows(const H5Dataset &set, int rank, hid_t memType, std::uint64_t &count,
                    const void *data, std::uint64_t rows, hsize_t columns);
    bool stillInPlace() const;
    bool closeAfterFailure();
    bool closeRolledBack();
    bool rollBackToFlush();
    bool lengthenToAllocated() const;
    // Lets go of the file unclosed: it stays open in the library until the process ends.
    void abandon();

    std::string path_;
    std::string error_;
    bool broken_ = false; // a library call failed: the file cannot be closed
    dev_t device_ = 0;
    ino_t inode_ = 0;
    int channels_ = 0;
    H5File file_;
    H5Dataset scans_, reads_, gaps_, inexact_;
    std::vector<H5Dataset> summary_; // one per level
    H5Type readType_, gapType_, inexactType_;
    bool growing_ = false; // in single-writer mode: rows are being appended
    struct Rows {
        std::uint64_t scans = 0, reads = 0, gaps = 0, inexact = 0;
        std::vector<std::uint64_t> summary;
    };
    Rows rows_;    // appended
    Rows flushed_; // on disk and described by the file's metadata at the last flush
};

} // namespace recorder
