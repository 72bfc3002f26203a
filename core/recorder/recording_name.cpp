/*
 * Formats a time point to whole seconds, so two in the same second get the same name.
 */
#include "recording_name.h"

#include <ctime>

namespace recorder {

std::string defaultRecordingName(std::chrono::system_clock::time_point when)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    // With a four-digit year the name takes 31 bytes, terminator included.
    char name[64];
    std::strftime(name, sizeof name, "recording-%Y-%m-%d_%H%M%S.h5", &local);
    return name;
}

} // namespace recorder
