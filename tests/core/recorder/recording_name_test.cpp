/*
 * Checks the default file name and the ISO time text of one fixed instant in several time zones.
 * Each case sets TZ for the whole process, compares both texts and puts the old zone back.
 */
#include "iso_time.h"
#include "recording_name.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// Runs `body` with the process's time zone set to `zone`, then restores it.
template <typename Body> void inZone(const char *zone, Body body)
{
    const char *old = std::getenv("TZ");
    // Copied, because the pointer from getenv may no longer hold after setenv.
    const std::string saved = old ? old : "";
    setenv("TZ", zone, 1);
    // Makes the C library take up the new TZ value.
    tzset();
    body();
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// 2026-12-15 13:18:09.123 UTC
const auto kWhen = std::chrono::system_clock::time_point(std::chrono::milliseconds(1797340689123));

struct ZoneRow {
    const char *zone;
    const char *name;
    const char *iso;
};

class LocalTimeTexts : public ::testing::TestWithParam<ZoneRow> {};

TEST_P(LocalTimeTexts, FollowTheZone)
{
    inZone(GetParam().zone, [] {
        EXPECT_EQ(recorder::defaultRecordingName(kWhen), GetParam().name);
        EXPECT_EQ(recorder::isoLocalTime(kWhen), GetParam().iso);
    });
}

// POSIX zone texts count hours west of UTC, so their sign is the reverse of the ISO offset: CET-1
// is +01:00, and NST+3:30 turns 13:18 into 09:48 with -03:30.
INSTANTIATE_TEST_SUITE_P(Zones, LocalTimeTexts,
                         ::testing::Values(ZoneRow{"UTC0", "recording-2026-12-15_131809.h5",
                                                   "2026-12-15T13:18:09.123+00:00"},
                                           ZoneRow{"CET-1", "recording-2026-12-15_141809.h5",
                                                   "2026-12-15T14:18:09.123+01:00"},
                                           ZoneRow{"NST+3:30", "recording-2026-12-15_094809.h5",
                                                   "2026-12-15T09:48:09.123-03:30"}));

} // namespace
