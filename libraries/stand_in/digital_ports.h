#pragma once

#include "clock.h"

#include <vortaq/port_masks.h>

#include <chrono>
#include <cstdint>

namespace vortaq {

// 32 digital lines in four 8-bit ports, A in the low byte. Bit p of the output mask makes port p
// an output, which reads back its latch. Inputs read the test fixture: port A a binary counter,
// ports B to D pulled high.
class DigitalPorts {
public:
    static constexpr Nanos kCounterStep = std::chrono::milliseconds(500);

    explicit DigitalPorts(Nanos powerUp) : powerUp_(powerUp) {}

    void setOutputMask(uint8_t mask) { outputMask_ = mask; }
    void setLatches(uint32_t latches) { latches_ = latches; }
    uint8_t outputMask() const { return outputMask_; }
    uint32_t latches() const { return latches_; }

    uint32_t levels(Nanos now) const;

private:
    uint8_t inputLevel(unsigned port, Nanos now) const;

    Nanos powerUp_;
    uint8_t outputMask_ = 0;
    uint32_t latches_ = 0;
};

} // namespace vortaq
