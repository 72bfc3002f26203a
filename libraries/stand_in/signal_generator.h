#pragma once

#include <vortaq/config_block.h>

#include <cstdint>

namespace vortaq {

// What the analog inputs see besides the scan index: the DAC loopback and the scan period.
struct SignalSource {
    uint16_t dacCounts[2];
    uint32_t divisor; // scan period in 100 ns ticks of the 10 MHz base
};

// Channel 0 and 1: DAC 0 and 1. Channel 2: a sawtooth one converter step per scan. Channels 3
// to 15: sine waves of 1 to 13 Hz, amplitude falling with the channel, plus a little noise.
// Quantised volts; a pure function of its arguments.
double sampleVolts(uint64_t scan, unsigned channel, const SignalSource &source);

// The same before the converter: what an ideal channel carries, unquantised.
double analogVolts(uint64_t scan, unsigned channel, const SignalSource &source);

// Writes `scans` scans from `firstScan` on, channels first to last within each scan.
void fillScans(uint64_t firstScan, uint32_t scans, ChannelRange channels,
               const SignalSource &source, double *out);

} // namespace vortaq
