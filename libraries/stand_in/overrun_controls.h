#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vortaq {

// A slow host: the read-th read of each run (from 1) waits first; read 0 or no time is none.
struct Stall {
    uint32_t read = 0;
    uint32_t milliseconds = 0;
    bool armed() const { return read != 0 && milliseconds != 0; }
    bool operator==(const Stall &) const = default;
};

// Test-only settings that make a ring overrun come within seconds and at a known read, with the
// scan clock left running in real time. Both apply from the next ring start.
struct OverrunControls {
    static constexpr const char *kRingScansVariable = "VORTAQ_TEST_RING_SCANS";
    static constexpr const char *kStallVariable = "VORTAQ_TEST_STALL";

    uint32_t ringScans = 0; // most scans the ring holds whatever its bytes; 0 is no limit
    Stall stall;

    // From the two variables; one unset or not in its form leaves that control off.
    static OverrunControls fromEnvironment();
};

// "N": a ring limit of N scans.
std::optional<uint32_t> ringScansOf(std::string_view text);
// "R:MS": read R waits MS milliseconds.
std::optional<Stall> stallOf(std::string_view text);

} // namespace vortaq
