#pragma once

#include "h5_handle.h"
#include "recording_layout.h"

#include <cstdint>
#include <string>
#include <vector>

namespace recorder {

// Reads a recording, also one still being written or whose writer died: it opens the file as
// a single-writer/multiple-reader reader.
class RecordingReader {
public:
    bool open(const std::string &path);
    const std::string &error() const { return error_; }

    double clockRateHz() const { return clockRateHz_; }
    int channels() const { return channels_; }
    std::uint64_t scanRows() const;
    std::string textAttribute(const char *name) const;
    std::vector<double> numberAttribute(const char *name) const;

    // Rows [first, first + count) of /scans, scan by scan; empty on failure.
    std::vector<float> scans(std::uint64_t first, std::uint64_t count) const;
    std::vector<layout::ReadRow> reads() const;
    std::vector<layout::GapRow> gaps() const;
    std::vector<layout::InexactRow> inexact() const;

private:
    bool fail(const std::string &what);
    template <typename Row> std::vector<Row> table(const char *name, hid_t type) const;

    std::string error_;
    H5File file_;
    H5Dataset scans_;
    double clockRateHz_ = 0;
    int channels_ = 0;
};

} // namespace recorder
