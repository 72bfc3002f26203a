#pragma once

#include <cstdint>
#include <string>

namespace recorder {

// What a front end says of the reads a recording dropped (RecorderStatus::droppedReads and
// droppedScans), "" when it dropped none:
// "3 reads (18432 scans) were dropped because the writer fell behind; the file's /gaps table
// lists them as recording_drop".
std::string droppedReadsText(std::uint64_t reads, std::uint64_t scans);

} // namespace recorder
