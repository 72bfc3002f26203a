#pragma once

#include <chrono>
#include <string>

namespace recorder {

// Local time in ISO 8601 with milliseconds and the zone's offset: 2026-12-15T13:18:09.123+01:00.
std::string isoLocalTime(std::chrono::system_clock::time_point when);

// The local zone's offset from UTC at `when`, in seconds.
long utcOffsetSeconds(std::chrono::system_clock::time_point when);

} // namespace recorder
