/*
 * Drives a ring acquisition through the device library: start, repeated reads, end. Each read
 * refills one sample array and one event, passes the event through the accounting, and then hands
 * it to the listeners with the gaps found. The listeners are held as bare pointers, so each must
 * be removed before it is destroyed, and none may be added or removed from inside a callback, as
 * the loops walk the vector itself.
 */
#include "acquisition_run.h"

#include <vortaq/call_arguments.h>

#include <algorithm>

namespace acquisition {

AcquisitionRun::AcquisitionRun(device::DeviceLibrary &device, const PerfCounter &counter)
    : device_(device), counter_(counter)
{
}

void AcquisitionRun::addListener(ReadListener &listener)
{
    // A listener added twice would otherwise be told of every read twice.
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end())
        listeners_.push_back(&listener);
}

void AcquisitionRun::removeListener(ReadListener &listener)
{
    std::erase(listeners_, &listener);
}

void AcquisitionRun::closeAndFindDevices()
{
    for (std::uint32_t index = 0; index < vortaq::kDeviceIndexes; ++index)
        device_.CloseDevice(index);
    device_.GetDevices();
}

bool AcquisitionRun::isStarted(device::Result code)
{
    return code == device::kSuccess || code == device::kTimeout;
}

device::Result AcquisitionRun::startRing(const RunSettings &settings)
{
    block_ = buildConfigBlock(settings.channelCount, settings.configByte19);
    auto size = static_cast<std::uint32_t>(block_.size());
    // Passed by pointer, so RunStart gets the rate as it stands after the call, next to the one
    // asked for in the settings.
    double rate = settings.rateHz;
    const device::Result code = device_.ADC_FullStartRing(
        device::TargetDevice, block_.data(), &size, vortaq::kNoStreamFile, &rate, kRingBytes,
        static_cast<std::uint32_t>(settings.ringOption));
    // A failed start tells no listener and leaves the previous RunStart and accounting in place;
    // only the block is already new.
    if (!isStarted(code))
        return code;
    running_ = true;
    startTicks_ = counter_.now();
    start_ = RunStart{settings,     rate,
                      block_,       ringCapacityScans(settings.channelCount),
                      rampChannel_, std::chrono::system_clock::now()};
    // Sized from the settings, never from what the library reports.
    samples_.assign(std::size_t(std::max(settings.scansPerRead, 0)) *
                        std::size_t(std::max(settings.channelCount, 0)),
                    0.0);
    // Drops the old event, whose span may point into memory that assign() has just released.
    read_ = ReadEvent{};
    accounting_.start(start_);
    for (ReadListener *l : listeners_)
        l->runStarted(start_);
    return code;
}

device::Result AcquisitionRun::start(const RunSettings &settings)
{
    closeAndFindDevices();
    return startRing(settings);
}

double AcquisitionRun::secondsSinceStart() const
{
    // Subtracted as unsigned, since a signed difference could overflow if the counter wraps.
    const auto ticks = static_cast<std::int64_t>(static_cast<std::uint64_t>(counter_.now()) -
                                                 static_cast<std::uint64_t>(startTicks_));
    return double(ticks) / double(counter_.frequency());
}

const ReadEvent &AcquisitionRun::read()
{
    const RunSettings &s = start_.settings;
    // Zeroed, so a read that claims success without writing shows zeros, not old scans.
    std::fill(samples_.begin(), samples_.end(), 0.0);
    auto scans = static_cast<std::uint32_t>(std::max(s.scansPerRead, 0));
    const device::Result code = device_.ADC_ReadData(device::TargetDevice, block_.data(), &scans,
                                                     samples_.data(), kReadTimeoutSeconds);
    // Taken before add() counts this read, so the first read is number 0.
    read_.index = accounting_.health().reads;
    read_.code = code;
    read_.scansAsked = static_cast<std::uint32_t>(std::max(s.scansPerRead, 0));
    read_.scansReported = scans;
    // With 6144 asked, a successful read that reports 7000 delivers 6144; a time-out delivers 0
    // whatever it reports.
    read_.scans = code == device::kSuccess ? std::min(scans, read_.scansAsked) : 0;
    read_.channelCount = s.channelCount;
    read_.samples = samples_;
    read_.seconds = secondsSinceStart();
    notifyRead(accounting_.add(read_));
    return read_;
}

void AcquisitionRun::notifyRead(std::span<const Gap> gaps)
{
    for (ReadListener *l : listeners_)
        l->readDone(read_, gaps);
}

device::Result AcquisitionRun::end()
{
    const device::Result code = device_.ADC_BulkContinuousEnd(device::TargetDevice, nullptr);
    if (running_) {
        // Cleared before the callbacks, so a second end() still calls the library but does not
        // tell the listeners again.
        running_ = false;
        const std::span<const Gap> settled = accounting_.finish();
        for (ReadListener *l : listeners_)
            l->runEnded(settled);
    }
    return code;
}

} // namespace acquisition
