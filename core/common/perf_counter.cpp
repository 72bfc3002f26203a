/*
 * Reads the C++ steady clock, as ticks since its epoch and ticks per second.
 */
#include "perf_counter.h"

#include <chrono>

using Clock = std::chrono::steady_clock;

std::int64_t SteadyCounter::frequency() const
{
    return Clock::period::den / Clock::period::num;
}

std::int64_t SteadyCounter::now() const
{
    return Clock::now().time_since_epoch().count();
}
