#pragma once

#include <array>
#include <cstdint>

namespace vortaq {

// A sine frequency held exactly, as the decimal it was given: numerator / denominator Hz with
// the denominator a power of ten, so its phase can be kept in integers.
struct SineFrequency {
    uint64_t numerator = 0; // 0: no sine
    uint64_t denominator = 1;
    bool on() const { return numerator != 0; }
    bool operator==(const SineFrequency &) const = default;
};

// One analog input's errors, applied to its volts in the order of the fields, then at the
// converter. Sizes in input LSB (20 V / 65536) unless said otherwise.
struct InputFaults {
    static constexpr unsigned kMaxMissingCodes = 64;

    SineFrequency sine; // replaces the channel's signal when on
    double gain = 0;    // relative: volts x (1 + gain)
    double offset = 0;
    double bow2 = 0;  // second-order bow, this much at mid-scale
    double bow3 = 0;  // third-order bow, peaks of this much
    double noise = 0; // rms
    double dnl = 0;   // every 64th code's step this much wider, taken from the next
    // Codes that never come, ascending; the unused tail stays 0 so equality holds.
    std::array<uint16_t, kMaxMissingCodes> missing{};
    unsigned missingCount = 0;

    bool operator==(const InputFaults &) const = default;
};

// One DAC's errors on its way back to the input; volts and millivolts.
struct OutputFaults {
    double gain = 0;   // relative
    double offset = 0; // mV
    double bow2 = 0;   // mV at mid-scale
    double bow3 = 0;   // mV at its peaks
    double noise = 0;  // mV rms
    bool operator==(const OutputFaults &) const = default;
};

// Port A's pins as wired: some held at a level, two shorted together.
struct PortFaults {
    uint8_t stuckMask = 0;   // pins held whatever drives them
    uint8_t stuckLevels = 0; // their levels
    uint8_t shortedPins = 0; // none, or the two shorted pins
    bool operator==(const PortFaults &) const = default;
};

// A board's imperfections; the default is a perfect board.
struct Imperfections {
    std::array<InputFaults, 16> inputs{};
    std::array<OutputFaults, 2> outputs{};
    std::array<bool, 2> loopBroken{}; // input d no longer sees DAC d
    PortFaults portA;

    bool operator==(const Imperfections &) const = default;
    bool perfect() const { return *this == Imperfections{}; }
    // Whether a channel reads exactly as on a perfect board.
    bool channelPerfect(unsigned channel) const
    {
        if (!(inputs[channel] == InputFaults{}))
            return false;
        return channel >= 2 || (outputs[channel] == OutputFaults{} && !loopBroken[channel]);
    }
};

} // namespace vortaq
