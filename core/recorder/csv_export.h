#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace recorder {

// How far an export is, after each block of scans.
struct CsvProgress {
    std::uint64_t lines = 0; // data lines written
    std::uint64_t bytes = 0; // header included
    double fraction = 0;     // of the selected span of the recording's scans, 0 to 1
};

struct CsvOptions {
    std::optional<double> fromSeconds;     // scans at or after, in seconds since the run's start
    std::optional<double> toSeconds;       // scans before
    std::optional<double> intervalSeconds; // reduce to min, max and mean per interval
    std::function<void(const CsvProgress &)> progress = {};
    // Asked after each block: true ends the export with the error "cancelled", leaving no file.
    std::function<bool()> cancelled = {};
    // Stream indices [first, end) instead of from and to: exact where seconds round.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> scans = {};
};

struct CsvResult {
    bool ok = false;
    std::string error;
    std::uint64_t lines = 0; // data lines written, header not counted
};

// Writes a recording as CSV. Without an interval: "seconds,scan,ch0,...": one line per
// recorded scan, its time (stream index / clock rate), its stream index and its volts.
// With one: "seconds,scans,ch0_min,ch0_max,ch0_mean,...": one line per interval that holds
// recorded scans, intervals counted from the range's start (0 without one); "scans" says how
// many scans the line reduces. Scans not recorded (gaps) leave no line.
// A regular file is written whole or not at all: through partialCsvPath(out), renamed at the
// end and removed on a failure. Anything else (a pipe, a terminal) is written as it goes.
CsvResult exportCsv(const std::string &recording, const std::string &out,
                    const CsvOptions &options = {});

// The same to a stream already open (standard output), written as it goes; `name` names it in
// the error.
CsvResult exportCsv(const std::string &recording, std::FILE *out, const std::string &name,
                    const CsvOptions &options = {});

// The file an export to `out` writes before it is complete; a process that ends an export
// early removes it.
std::string partialCsvPath(const std::string &out);

} // namespace recorder
