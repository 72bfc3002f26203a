#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace board_test {

// A pattern written to port A and what came back.
struct PortReading {
    std::uint8_t written = 0;
    std::uint8_t read = 0;
};

enum class PinFault { StuckHigh, StuckLow, ShortedTo, Other };

struct PinDiagnosis {
    int pin = 0;
    PinFault fault = PinFault::Other;
    int otherPin = -1; // ShortedTo
};

// The patterns of a walking test: all low, all high, walking one, walking zero.
std::vector<std::uint8_t> walkingPatterns();

// Each pin that did not read back what was written, and why: stuck at a level, or following
// another pin (the two read the AND or the OR of what drives them).
std::vector<PinDiagnosis> diagnosePins(const std::vector<PortReading> &readings);

} // namespace board_test
