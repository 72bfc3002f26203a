#include "board_signal.h"

#include "converter.h"
#include "imperfect_analog.h"
#include "overdrive_sine.h"

namespace vortaq {

namespace {

// The volts at the input's pin.
double pinVolts(uint64_t scan, unsigned channel, const SignalSource &source,
                const Imperfections &board)
{
    const SineFrequency sine = board.inputs[channel].sine;
    if (sine.on())
        return overdriveSineVolts(scan, source.divisor, sine);
    if (channel > 1)
        return analogVolts(scan, channel, source);
    if (board.loopBroken[channel])
        return 0.0;
    return faultyDacVolts(source.dacCounts[channel], scan, channel, board.outputs[channel]);
}

} // namespace

double boardSampleVolts(uint64_t scan, unsigned channel, const SignalSource &source,
                        const Imperfections &board)
{
    if (board.channelPerfect(channel))
        return sampleVolts(scan, channel, source);
    const InputFaults &faults = board.inputs[channel];
    const double volts =
        faultyInputVolts(pinVolts(scan, channel, source, board), scan, channel, faults);
    return inputVolts(faultyInputCode(volts, faults));
}

void fillBoardScans(uint64_t firstScan, uint32_t scans, ChannelRange channels,
                    const SignalSource &source, const Imperfections &board, double *out)
{
    if (board.perfect()) {
        fillScans(firstScan, scans, channels, source, out);
        return;
    }
    for (uint64_t scan = firstScan; scan < firstScan + scans; ++scan)
        for (unsigned c = channels.first; c <= channels.last; ++c)
            *out++ = boardSampleVolts(scan, c, source, board);
}

} // namespace vortaq
