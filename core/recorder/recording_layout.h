#pragma once

#include <cstdint>

// The layout of a recording file; the README describes it for readers.
namespace recorder::layout {

inline constexpr int kLayoutVersion = 1;

// Datasets
inline constexpr char kScans[] = "scans";     // float32, scans x channels, volts
inline constexpr char kReads[] = "reads";     // one row per read of the run
inline constexpr char kGaps[] = "gaps";       // one row per range of scans not recorded
inline constexpr char kInexact[] = "inexact"; // samples that float32 does not hold exactly

// Attributes of the file's root group
inline constexpr char kRequestedRate[] = "requested_rate_hz";
inline constexpr char kClockRate[] = "clock_rate_hz";
inline constexpr char kChannelCount[] = "channel_count";
inline constexpr char kScansPerRead[] = "scans_per_read";
inline constexpr char kRangeVolts[] = "range_volts"; // [low, high]
inline constexpr char kConfigBlock[] = "config_block_hex";
inline constexpr char kLibraryFile[] = "library_file";
inline constexpr char kStartTime[] = "start_time";
inline constexpr char kProgramVersion[] = "program_version";
inline constexpr char kLayoutVersionAttr[] = "layout_version";
inline constexpr char kInexactLimit[] = "inexact_rows_limit";

// The causes in the gap table; stored as an HDF5 enumeration with these names.
enum class GapCause : std::uint8_t { Overrun = 0, RampBreak = 1, RecordingDrop = 2 };
inline constexpr char kOverrunName[] = "overrun";
inline constexpr char kRampBreakName[] = "ramp_break";
inline constexpr char kRecordingDropName[] = "recording_drop";

struct ReadRow {
    std::uint64_t row = 0;       // row of /scans that holds the read's first scan
    std::uint64_t firstScan = 0; // stream index of the read's first scan
    std::uint32_t scans = 0;     // scans delivered (0 for a failed read)
    std::uint32_t code = 0;      // the library's result
    double seconds = 0;          // when the read returned, since the run's start
    std::uint32_t inexact = 0;   // samples of this read that float32 does not hold exactly
};

struct GapRow {
    std::uint64_t firstScan = 0; // stream index of the first scan not recorded
    std::uint64_t count = 0;
    std::uint64_t row = 0; // row of /scans where the gap falls: the next recorded scan's row
    double seconds = 0;    // when the loss was seen, since the run's start
    GapCause cause = GapCause::Overrun;
    std::uint8_t exact = 0; // 1: counted exactly; 0: estimated
};

struct InexactRow {
    std::uint64_t row = 0;
    std::uint32_t channel = 0;
    double value = 0; // the sample as the library delivered it
};

// At most this many inexact samples keep their exact value; every one is counted in /reads.
inline constexpr std::uint64_t kInexactRowsLimit = 1'000'000;

// Rows of a /scans chunk: about 256 KiB per chunk whatever the channel count.
constexpr std::uint64_t chunkRows(int channels)
{
    const std::uint64_t perRow = 4u * std::uint64_t(channels > 0 ? channels : 1);
    const std::uint64_t rows = (256u * 1024u) / perRow;
    return rows > 0 ? rows : 1;
}

} // namespace recorder::layout
