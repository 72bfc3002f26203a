#pragma once

#include "imperfections.h"
#include "signal_generator.h"

namespace vortaq {

// What a channel delivers on a board with imperfections: its signal (or its test sine), DAC
// errors and a broken loopback on channels 0 and 1, then the input's own errors and converter.
// Exactly sampleVolts() for a channel that has none; a pure function of its arguments.
double boardSampleVolts(uint64_t scan, unsigned channel, const SignalSource &source,
                        const Imperfections &board);

// fillScans() on such a board; the very same samples on a perfect one.
void fillBoardScans(uint64_t firstScan, uint32_t scans, ChannelRange channels,
                    const SignalSource &source, const Imperfections &board, double *out);

} // namespace vortaq
