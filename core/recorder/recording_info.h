#pragma once

#include <string>

namespace recorder {

// What the front end knows that the run does not: stored with the recording.
struct RecordingInfo {
    std::string libraryFile; // the device library file in use
    std::string programVersion;
};

} // namespace recorder
