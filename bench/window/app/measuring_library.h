#pragma once

#include "forwarding_library.h"

#include <cstdint>

// A library passed through unchanged, plus what the benchmark needs to know of a run: the
// real clock rate the library wrote back, and how the reads ended.
class MeasuringLibrary final : public device::ForwardingLibrary {
public:
    using ForwardingLibrary::ForwardingLibrary;

    double realHz = 0;          // written back by the last successful ring start
    std::uint64_t overruns = 0; // reads that ended in a ring overrun
    std::uint64_t timeouts = 0;
    std::uint64_t otherErrors = 0;

    void resetCounts() { overruns = timeouts = otherErrors = 0; }

    device::Result ADC_FullStartRing(std::uint32_t device, std::uint8_t *config,
                                     std::uint32_t *configSize, const char *streamFile,
                                     double *clockHz, std::uint32_t ringBytes,
                                     std::uint32_t ringOption) override;

protected:
    device::Result observe(device::Call call, device::Result code) override;
};
