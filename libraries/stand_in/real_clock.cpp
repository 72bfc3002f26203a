/*
 * Reads and sleeps on the same monotonic clock, so a deadline worked out from now() can go
 * straight to sleepUntil.
 */
#include "real_clock.h"

#include <cerrno>
#include <time.h>

namespace vortaq {

namespace {

constexpr long kNanosPerSecond = 1'000'000'000;

} // namespace

Nanos RealClock::now() const
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return Nanos(static_cast<long long>(ts.tv_sec) * kNanosPerSecond + ts.tv_nsec);
}

void RealClock::sleepUntil(Nanos t)
{
    const long long ns = t.count();
    if (ns <= 0)
        return;
    const timespec due{static_cast<time_t>(ns / kNanosPerSecond),
                       static_cast<long>(ns % kNanosPerSecond)};
    // A signal ends the sleep early with EINTR; the deadline is absolute, so repeating the call
    // does not lengthen the wait.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
    }
}

} // namespace vortaq
