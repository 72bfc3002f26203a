#include "ring_request.h"

#include <vortaq/call_arguments.h>

#include <cstring>

namespace vortaq {

namespace {

// The requested rate is held to the converter's limit; the real rate then is too, since the
// limit's divisor per channel is a whole 20 and the nearest divisor cannot fall below it.
bool withinAggregateLimit(double requestedHz, unsigned channels)
{
    return requestedHz * channels <= kAggregateSamplesPerSecond;
}

} // namespace

std::optional<RingRequest> ringRequestOf(const uint8_t *config, const uint32_t *configSize,
                                         const char *streamFile, const double *clockHz,
                                         uint32_t ringBytes)
{
    if (!config || !configSize || !streamFile || !clockHz || *configSize != kBlockSize)
        return std::nullopt;
    if (std::strncmp(streamFile, kNoStreamFile, sizeof kNoStreamFile) != 0)
        return std::nullopt;
    const auto channels = channelRangeOf(config);
    const auto clock = ScanClock::forRate(*clockHz);
    if (!channels || !clock || !withinAggregateLimit(*clockHz, channels->count()))
        return std::nullopt;
    const uint64_t capacityScans = ringBytes / 2 / channels->count();
    if (capacityScans == 0)
        return std::nullopt;
    return RingRequest{*clock, *channels, config[kChannelByte], capacityScans};
}

} // namespace vortaq
