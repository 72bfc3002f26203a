#pragma once

#include <cstdint>
#include <string>

namespace recorder {

// What a front end shows of a recording.
struct RecorderStatus {
    enum class State { Idle, Recording, Finished, Failed };
    State state = State::Idle;
    std::string path;
    std::uint64_t bytesWritten = 0; // the file's size at the last write
    std::uint64_t scansWritten = 0;
    std::uint64_t readsWritten = 0;
    double scansPerSecond = 0;      // written, over their span in the stream (its last 0.5 s)
    std::uint64_t gaps = 0;         // rows of the gap table, recording drops included
    std::uint64_t droppedReads = 0; // reads the writer could not keep up with
    std::uint64_t droppedScans = 0;
    std::uint64_t inexactSamples = 0;
    std::string error; // why the recording stopped; empty unless Failed
};

} // namespace recorder
