/*
 * Formats a point in time as local time with its zone offset, and gives that offset alone.
 */
#include "iso_time.h"

#include <cstdio>
#include <ctime>

namespace recorder {

std::string isoLocalTime(std::chrono::system_clock::time_point when)
{
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(when.time_since_epoch()).count();
    // Rounds down for times before 1970, where division rounds towards zero: -1 ms becomes second
    // -1 and, below, 999 ms.
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    const int millis = static_cast<int>(((ms % 1000) + 1000) % 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    const long offset = local.tm_gmtoff / 60;
    // The sign is printed apart from the digits: -12600 s is -210 minutes, written as -03:30.
    const long absOffset = offset < 0 ? -offset : offset;
    char text[64];
    std::snprintf(text, sizeof text, "%s.%03d%c%02ld:%02ld", date, millis, offset < 0 ? '-' : '+',
                  absOffset / 60, absOffset % 60);
    return text;
}

long utcOffsetSeconds(std::chrono::system_clock::time_point when)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    return local.tm_gmtoff;
}

} // namespace recorder
