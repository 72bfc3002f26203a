#pragma once

#include <cstdint>

namespace acquisition {

// True when the delay since the previous read rounds, in steps of 50 ms, to 200 ms: from 175
// to 225 ms.
bool isCaughtUp(double elapsedMs);

// The first reads catch up with the start; from the third on, a read that is not caught up is
// off pace.
inline constexpr std::uint64_t kReadsBeforePace = 2;

constexpr bool isOffPace(std::uint64_t readIndex, bool caughtUp)
{
    return readIndex >= kReadsBeforePace && !caughtUp;
}

} // namespace acquisition
