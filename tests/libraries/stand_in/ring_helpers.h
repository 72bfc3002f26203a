/*
 * Thin wrappers over the device model's ring calls, for tests that need a run and its scans.
 * Arguments the model both reads and writes are kept in locals, and their final values come back
 * with the result code. The Block given at the start goes to the reads as well.
 */
#pragma once

#include "block_helpers.h"
#include "device_model.h"

#include <vortaq/call_arguments.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace vortaq::testing {

inline constexpr uint32_t kSelector = kFirstDeviceSelector;
inline constexpr uint32_t kProgramRingBytes = 0x4000000;

struct Started {
    uint32_t code;
    double realHz;
};

inline Started startRing(DeviceModel &model, Block &block, double hz,
                         uint32_t ringBytes = kProgramRingBytes)
{
    uint32_t size = 21;
    double rate = hz;
    const uint32_t code =
        model.startRing(kSelector, block.data(), &size, ":NONE:", &rate, ringBytes, 0);
    return {code, rate};
}

struct Read {
    uint32_t code;
    uint32_t scans;
    std::vector<double> volts;
    std::optional<ScanRange> discarded;
};

inline Read readScans(DeviceModel &model, Block &block, uint32_t scans, unsigned channels,
                      double timeout = 0.4)
{
    // The buffer is sized from the scans asked, multiplied as size_t; read.scans is then
    // overwritten with the count returned.
    Read read{0, scans, std::vector<double>(std::size_t{scans} * channels), std::nullopt};
    read.code = model.readData(kSelector, block.data(), &read.scans, read.volts.data(), timeout,
                               &read.discarded);
    return read;
}

} // namespace vortaq::testing
