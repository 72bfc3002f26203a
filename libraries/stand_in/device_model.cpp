#include "device_model.h"

#include "board_signal.h"
#include "port_faults.h"
#include "ring_request.h"

#include <vortaq/call_arguments.h>
#include <vortaq/result_codes.h>

#include <algorithm>
#include <cmath>

namespace vortaq {

namespace {

bool isDevice(uint32_t selector)
{
    return selector == 0 || selector == kFirstDeviceSelector;
}

bool validTimeout(double seconds)
{
    return seconds >= 0.0 && seconds <= kMaxTimeoutSeconds; // false for NaN
}

Nanos toNanos(double seconds)
{
    return Nanos(std::llround(seconds * 1e9));
}

} // namespace

DeviceModel::DeviceModel(Clock &clock) : clock_(clock), ports_(clock.now()) {}

void DeviceModel::powerUp()
{
    const std::lock_guard lock(mutex_);
    endRun();
    ports_ = DigitalPorts(clock_.now());
    dacCounts_[0] = dacCounts_[1] = 0;
}

uint32_t DeviceModel::closeDevice(uint32_t index)
{
    if (!isDevice(index))
        return kNoSuchDevice;
    const std::lock_guard lock(mutex_);
    endRun();
    return kOk;
}

uint32_t DeviceModel::startRing(uint32_t device, const uint8_t *config, const uint32_t *configSize,
                                const char *streamFile, double *clockHz, uint32_t ringBytes,
                                uint32_t /*ringOption*/)
{
    if (!isDevice(device))
        return kNoSuchDevice;
    auto request = ringRequestOf(config, configSize, streamFile, clockHz, ringBytes);
    if (!request)
        return kInvalidParameter;
    const std::lock_guard lock(mutex_);
    if (run_)
        return kBusy;
    if (controls_.ringScans != 0)
        request->capacityScans = std::min<uint64_t>(request->capacityScans, controls_.ringScans);
    run_.emplace(*request, clock_.now(), controls_.stall);
    ++runGeneration_;
    *clockHz = request->clock.realHz();
    return kOk;
}

uint32_t DeviceModel::readData(uint32_t device, const uint8_t *config, uint32_t *scans,
                               double *volts, double timeoutSeconds,
                               std::optional<ScanRange> *discarded)
{
    if (!isDevice(device))
        return kNoSuchDevice;
    if (!config || !scans || (!volts && *scans != 0) || !validTimeout(timeoutSeconds))
        return kInvalidParameter;
    Lock lock(mutex_);
    if (!run_)
        return kNotReady;
    const RingRequest &request = run_->request();
    if (config[kChannelByte] != request.channelByte || *scans > request.capacityScans)
        return kInvalidParameter;
    const uint64_t generation = runGeneration_;
    if (!stallRead(lock, generation))
        return kNotReady;
    if (*scans == 0)
        return kOk;
    return readWhenDue(lock, generation, *scans, toNanos(timeoutSeconds), scans, volts, discarded);
}

// The wait of a stalled read, as a host that calls late; false when its run ended meanwhile.
bool DeviceModel::stallRead(Lock &lock, uint64_t generation)
{
    const Nanos stall = run_->beginRead();
    if (stall == Nanos{0})
        return true;
    const Nanos until = clock_.now() + stall;
    lock.unlock();
    clock_.sleepUntil(until);
    lock.lock();
    return run_ && runGeneration_ == generation;
}

uint32_t DeviceModel::readWhenDue(Lock &lock, uint64_t generation, uint32_t wanted, Nanos timeout,
                                  uint32_t *scans, double *volts,
                                  std::optional<ScanRange> *discarded)
{
    const Nanos deadline = clock_.now() + timeout;
    for (;;) {
        if (!run_ || runGeneration_ != generation)
            return kNotReady;
        const Nanos now = clock_.now();
        if (run_->overrun(now)) {
            const ScanRange dropped = run_->discardBacklog(now);
            if (discarded)
                *discarded = dropped;
            *scans = 0;
            return kOverrun;
        }
        const Nanos due = run_->dueTime(run_->consumed() + wanted - 1);
        if (now >= due) {
            deliver(wanted, volts);
            *scans = wanted;
            return kOk;
        }
        if (now >= deadline) {
            *scans = 0;
            return kTimeout;
        }
        lock.unlock();
        clock_.sleepUntil(std::min(due, deadline));
        lock.lock();
    }
}

void DeviceModel::deliver(uint32_t scans, double *volts)
{
    const RingRequest &request = run_->request();
    const SignalSource source{{dacCounts_[0], dacCounts_[1]}, request.clock.divisor()};
    fillBoardScans(run_->consumed(), scans, request.channels, source, board_, volts);
    run_->consume(scans);
}

uint32_t DeviceModel::endRing(uint32_t device, uint32_t *ioStatus)
{
    if (!isDevice(device))
        return kNoSuchDevice;
    const std::lock_guard lock(mutex_);
    if (!run_)
        return kNotReady;
    endRun();
    if (ioStatus)
        *ioStatus = 0;
    return kOk;
}

void DeviceModel::endRun()
{
    run_.reset();
    ++runGeneration_;
}

uint32_t DeviceModel::configureDigital(uint32_t device, const uint8_t *outputMask,
                                       const void *reserved0, const uint32_t *data,
                                       uint32_t reserved1, uint32_t reserved2, uint32_t reserved3)
{
    if (!isDevice(device))
        return kNoSuchDevice;
    if (!outputMask || *outputMask > kAllPortsMask || reserved0 || reserved1 || reserved2 ||
        reserved3)
        return kInvalidParameter;
    const std::lock_guard lock(mutex_);
    ports_.setOutputMask(*outputMask);
    if (data)
        ports_.setLatches(*data);
    return kOk;
}

uint32_t DeviceModel::writeDigital(uint32_t device, const uint32_t *data)
{
    if (!isDevice(device))
        return kNoSuchDevice;
    if (!data)
        return kInvalidParameter;
    const std::lock_guard lock(mutex_);
    ports_.setLatches(*data);
    return kOk;
}

uint32_t DeviceModel::readDigital(uint32_t device, uint32_t *data)
{
    if (!isDevice(device))
        return kNoSuchDevice;
    if (!data)
        return kInvalidParameter;
    const std::lock_guard lock(mutex_);
    const bool portADrives = (ports_.outputMask() & 1u) != 0;
    *data = levelsWithFaults(ports_.levels(clock_.now()), portADrives, board_.portA);
    return kOk;
}

uint32_t DeviceModel::writeDac(uint32_t device, uint32_t channel, uint16_t counts)
{
    if (!isDevice(device))
        return kNoSuchDevice;
    if (channel > 1)
        return kInvalidParameter;
    const std::lock_guard lock(mutex_);
    dacCounts_[channel] = counts;
    return kOk;
}

ModelState DeviceModel::state() const
{
    const std::lock_guard lock(mutex_);
    return ModelState{run_.has_value(),
                      run_ ? run_->request().clock.realHz() : 0.0,
                      ports_.outputMask(),
                      ports_.latches(),
                      {dacCounts_[0], dacCounts_[1]}};
}

void DeviceModel::setRingScans(uint32_t scans)
{
    const std::lock_guard lock(mutex_);
    controls_.ringScans = scans;
}

void DeviceModel::setStall(Stall stall)
{
    const std::lock_guard lock(mutex_);
    controls_.stall = stall;
}

void DeviceModel::setImperfections(const Imperfections &board)
{
    const std::lock_guard lock(mutex_);
    board_ = board;
}

Imperfections DeviceModel::imperfections() const
{
    const std::lock_guard lock(mutex_);
    return board_;
}

} // namespace vortaq
