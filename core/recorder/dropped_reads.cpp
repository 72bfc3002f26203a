/*
 * Words the notice about dropped reads, with the gap table's name and cause taken from the layout
 * constants the recording itself uses.
 */
#include "dropped_reads.h"

#include "recording_layout.h"

namespace recorder {

std::string droppedReadsText(std::uint64_t reads, std::uint64_t scans)
{
    if (reads == 0)
        return {};
    return std::to_string(reads) + " reads (" + std::to_string(scans) +
           " scans) were dropped because the writer fell behind; the file's /" + layout::kGaps +
           " table lists them as " + layout::kRecordingDropName;
}

} // namespace recorder
