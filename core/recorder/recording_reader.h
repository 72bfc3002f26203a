#pragma once

#include "h5_handle.h"
#include "recording_layout.h"

#include <cstdint>
#include <string>
#include <vector>

namespace recorder {

// Reads a recording, also one still being written or whose writer died: it opens the file as
// a single-writer/multiple-reader reader. Files from elsewhere are not trusted: open() checks
// the structure before reading anything, and each table is checked as it is read. Every fault
// leaves one line in error() that names the file. Text attributes are checked for their type but
// never read: the HDF5 library copies as many bytes as the file's global heap claims, which no
// checksum covers.
class RecordingReader {
public:
    bool open(const std::string &path);
    const std::string &error() const { return error_; }
    bool failed() const { return !error_.empty(); }

    double clockRateHz() const { return clockRateHz_; }
    int channels() const { return channels_; }
    // The rows written so far (the file may still grow); 0 on a fault.
    std::uint64_t scanRows();
    std::vector<double> numberAttribute(const char *name) const;
    void close();
    // The open file, for readers of the layout's other parts; and its size in bytes.
    hid_t file() const { return file_.get(); }
    std::uint64_t fileBytes() const;
    // Leaves `what` in error(), naming the file; returns false.
    bool fail(const std::string &what);

    // Rows [first, first + count) of /scans, scan by scan; empty on a fault.
    std::vector<float> scans(std::uint64_t first, std::uint64_t count);
    std::vector<layout::ReadRow> reads();
    // Rows [first, first + at most `count`) of /reads as they stand, unchecked (the caller
    // checks them in order with readsFault); empty at the end or on a fault.
    std::vector<layout::ReadRow> readRows(std::uint64_t first, std::uint64_t count);
    std::vector<layout::GapRow> gaps();
    std::vector<layout::InexactRow> inexact();

private:
    template <typename Row> std::vector<Row> table(const char *name, hid_t type);

    std::string path_;
    std::string error_;
    H5File file_;
    H5Dataset scans_;
    double clockRateHz_ = 0;
    int channels_ = 0;
};

} // namespace recorder
