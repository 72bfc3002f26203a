#pragma once

#include <cstdint>
#include <string>

// The layout of a recording file; the README describes it for readers.
namespace recorder::layout {

inline constexpr int kLayoutVersion = 2;
// The oldest layout the reader still opens: version 1 has no summary.
inline constexpr int kOldestLayoutVersion = 1;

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
inline constexpr char kStartUnixMs[] = "start_unix_ms";         // int64, the start as a number
inline constexpr char kStartUtcOffset[] = "start_utc_offset_s"; // int32, the zone's offset
inline constexpr char kViewSpan[] = "view_span";                // uint64 [first, end): last view

// Markers saved by the viewer: a table of `scan` (uint64, stream index) and `note` (UTF-8,
// fixed-length). Written only on request, never while recording.
inline constexpr char kMarkers[] = "markers";

// The summary (layout 2): per level a dataset /summary/level<L> of float32, entries x
// (channels x 4): per channel the minimum, maximum, sum and sum of squares of the recorded
// scans of the entry. Entry i of level L covers stream scans
// [origin + i * B_L, origin + (i + 1) * B_L), origin being the first read's first scan,
// B_1 = first_block_scans, B_(L+1) = B_L * level_factor. Only whole entries are written;
// an entry without recorded scans holds NaN minimum and maximum and zero sums.
inline constexpr char kSummary[] = "summary";
inline constexpr char kSummaryFirstBlock[] = "first_block_scans"; // attributes of /summary
inline constexpr char kSummaryFactor[] = "level_factor";
inline constexpr char kSummaryLevels[] = "levels";
inline constexpr std::uint64_t kFirstBlockScans = 64;
inline constexpr std::uint64_t kLevelFactor = 16;
inline constexpr int kSummaryLevelCount = 6;   // the coarsest: 64 x 16^5 scans an entry
inline constexpr int kSummaryValues = 4;       // min, max, sum, sum of squares
inline std::string summaryLevelName(int level) // "summary/level1", ...
{
    return std::string(kSummary) + "/level" + std::to_string(level);
}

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

// Rows of a summary chunk: about 16 KiB, at every level (at least one row). A whole view reads
// between one and sixteen entries a column from some level: the same number of chunks whatever
// the recording's length.
constexpr std::uint64_t summaryChunkRows(int channels)
{
    const std::uint64_t perRow = 4u * kSummaryValues * std::uint64_t(channels > 0 ? channels : 1);
    const std::uint64_t rows = (16u * 1024u) / perRow;
    return rows > 0 ? rows : 1;
}

} // namespace recorder::layout
