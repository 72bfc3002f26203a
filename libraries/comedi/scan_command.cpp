/*
 * Builds a comedi command for endless timed scans and negotiates it with the driver. buildCommand
 * checks the offered trigger sources and fills in the command; settleCommand then runs the
 * driver's test repeatedly, letting it adjust timings but not the shape of the run. The command
 * holds a raw pointer to the channel list beside it, which pointAtList renews after a copy and
 * after each test.
 */
#include "scan_command.h"

#include "result_mapping.h"

#include <vortaq/result_codes.h>

#include <cmath>
#include <limits>

namespace vortaq_comedi {
namespace {

// Stages 3 and 4 of the test adjust arguments; a driver that adjusts more often than this is
// going round in circles.
constexpr int kMaxTests = 8;

// The scan period itself may differ from the request, as long as it is not 0: realRateHz divides
// by it and so gives the adjusted rate.
bool keptWhatTheRunNeeds(const ScanCommand &scan, unsigned subdevice, unsigned channels)
{
    const comedi_cmd &c = scan.command;
    return c.subdev == subdevice && c.start_src == TRIG_NOW && c.scan_begin_src == TRIG_TIMER &&
           c.scan_begin_arg > 0 && c.scan_end_src == TRIG_COUNT && c.scan_end_arg == channels &&
           c.stop_src == TRIG_NONE && c.chanlist_len == channels;
}

} // namespace

// A memberwise copy would point at the other object's list and dangle once that is gone. Declaring
// the copy also leaves the class without a move, so std::move on a ScanCommand ends up here.
ScanCommand::ScanCommand(const ScanCommand &other)
    : command(other.command), channelList(other.channelList)
{
    pointAtList();
}

ScanCommand &ScanCommand::operator=(const ScanCommand &other)
{
    command = other.command;
    channelList = other.channelList;
    pointAtList();
    return *this;
}

void ScanCommand::pointAtList()
{
    command.chanlist = channelList.data();
    command.chanlist_len = unsigned(channelList.size());
}

std::optional<ScanCommand> buildCommand(const ScanRequest &request, const comedi_cmd &sources)
{
    if (!(sources.start_src & TRIG_NOW) || !(sources.scan_begin_src & TRIG_TIMER) ||
        !(sources.scan_end_src & TRIG_COUNT) || !(sources.stop_src & TRIG_NONE) ||
        request.packedChannels.empty())
        return std::nullopt;
    const double periodNs = std::round(1e9 / request.rateHz);
    // 1000 Hz gives 1,000,000 ns. A rate of 0 gives infinity and a negative one a negative period,
    // and both fail; written this way round, the test also refuses NaN. The 32-bit limit puts the
    // slowest rate near 0.233 Hz.
    if (!(periodNs >= 1 && periodNs <= std::numeric_limits<unsigned>::max()))
        return std::nullopt;
    ScanCommand scan;
    comedi_cmd &c = scan.command;
    c.subdev = request.subdevice;
    c.start_src = TRIG_NOW;
    c.scan_begin_src = TRIG_TIMER;
    c.scan_begin_arg = unsigned(periodNs);
    if (sources.convert_src & TRIG_TIMER) {
        c.convert_src = TRIG_TIMER;
        c.convert_arg = 1; // the test raises it to the fastest the board converts
    } else if (sources.convert_src & TRIG_NOW) {
        c.convert_src = TRIG_NOW;
    } else {
        return std::nullopt;
    }
    c.scan_end_src = TRIG_COUNT;
    c.scan_end_arg = unsigned(request.packedChannels.size());
    c.stop_src = TRIG_NONE;
    scan.channelList = request.packedChannels;
    // Only now is the list final; assigning to it may have moved its storage.
    scan.pointAtList();
    return scan;
}

std::uint32_t settleCommand(DeviceFile &file, ScanCommand &scan)
{
    // Noted before the first test, because the driver may write to the command it is given.
    const unsigned subdevice = scan.command.subdev;
    const unsigned channels = unsigned(scan.channelList.size());
    for (int i = 0; i < kMaxTests; ++i) {
        const int stage = file.testCommand(scan.command);
        if (stage < 0)
            return resultOfErrno(stage);
        scan.pointAtList(); // the driver may only read the list, but keep ours in charge
        // Checked before the stage is looked at, so that even a command the driver accepts is
        // refused if it is no longer the one asked for.
        if (!keptWhatTheRunNeeds(scan, subdevice, channels))
            return vortaq::kInvalidParameter;
        if (stage == 0)
            return vortaq::kOk;
        // After stage 3 or 4 the adjusted command goes round again: an answer of 3, then 4, then 0
        // takes three tests.
        if (stage != 3 && stage != 4) // 1, 2: sources it cannot do; 5: a channel list it cannot
            return vortaq::kInvalidParameter;
    }
    return vortaq::kInvalidParameter;
}

unsigned analogReference(int subdeviceFlags)
{
    if (subdeviceFlags & SDF_GROUND)
        return AREF_GROUND;
    if (subdeviceFlags & SDF_COMMON)
        return AREF_COMMON;
    if (subdeviceFlags & SDF_DIFF)
        return AREF_DIFF;
    return AREF_OTHER;
}

} // namespace vortaq_comedi
