#pragma once

#include <chrono>
#include <string>

namespace recorder {

// The file name a front end offers for a new recording: local date and time, sortable and
// free of characters that file choosers or shells treat specially: recording-2026-12-15_143005.h5
std::string defaultRecordingName(std::chrono::system_clock::time_point when);

} // namespace recorder
