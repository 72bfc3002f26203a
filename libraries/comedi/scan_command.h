#pragma once

#include "comedi_port.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vortaq_comedi {

// A continuous command on an input subdevice, with the channel list it points to.
struct ScanCommand {
    comedi_cmd command{};
    std::vector<unsigned> channelList;

    // After a copy or move the command must point at this object's own list.
    ScanCommand() = default;
    ScanCommand(const ScanCommand &other);
    ScanCommand &operator=(const ScanCommand &other);
    void pointAtList();

    double realRateHz() const { return 1e9 / double(command.scan_begin_arg); }
};

// What the block and the board ask of the command.
struct ScanRequest {
    unsigned subdevice = 0;
    std::vector<unsigned> packedChannels; // CR_PACK of channel, range and reference, in scan order
    double rateHz = 0;
};

// A scan timer at the rate, conversions as fast as the board allows (a convert timer the
// driver raises to its minimum, else all at once), no end. None when the board offers no scan
// timer or the rate gives no period in nanoseconds.
std::optional<ScanCommand> buildCommand(const ScanRequest &request, const comedi_cmd &sources);

// Passes the command through the driver's test until it holds: 0, or the result code when it
// never does or the driver changed what the run depends on (the timers' sources, the channels,
// the continuous end).
std::uint32_t settleCommand(DeviceFile &file, ScanCommand &scan);

// The reference that the subdevice can do, ground first.
unsigned analogReference(int subdeviceFlags);

} // namespace vortaq_comedi
