#pragma once

#include "recording_layout.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace recorder {

// Stream indexes beyond this are no run's: time in seconds and intervals stay exact in doubles.
inline constexpr std::uint64_t kMaxStreamIndex = std::uint64_t(1) << 53;

// What is out of order in a recording's tables, as the writer never leaves them: nullopt when
// they are in order. Reads: each starts at the row where the one before ended, at a stream index
// no earlier than that read's end. Gaps and inexact samples: rows that never go back.
std::optional<std::string> readsFault(std::span<const layout::ReadRow> reads);
// Where a check of the reads stands, for a table read in pieces: rows checked, and the row and
// stream index where the last ended.
struct ReadsOrder {
    std::uint64_t index = 0, row = 0, stream = 0;
};
// The same check of rows that follow those `order` has seen; advances it.
std::optional<std::string> readsFault(std::span<const layout::ReadRow> reads, ReadsOrder &order);
std::optional<std::string> gapsFault(std::span<const layout::GapRow> gaps);
std::optional<std::string> inexactFault(std::span<const layout::InexactRow> rows, int channels);

} // namespace recorder
