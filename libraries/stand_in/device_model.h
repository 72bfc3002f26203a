#pragma once

#include "clock.h"
#include "digital_ports.h"
#include "imperfections.h"
#include "ring_run.h"

#include <cstdint>
#include <mutex>
#include <optional>

namespace vortaq {

// State a trace reports after a call.
struct ModelState {
    bool running;
    double realHz; // 0 when no run is on
    uint8_t outputMask;
    uint32_t latches;
    uint16_t dacCounts[2];
};

// The simulated device behind the nine calls, on an injected clock. Each method takes the
// call's arguments as they come (any pointer may be null) and returns its result code: first
// the selector, then the arguments, then the run state and what depends on the run. A failing
// call changes nothing. Safe from any thread; a waiting read holds no lock.
//
// Where the interface (its contract is in vortaq.h) leaves room:
// - Selectors 0 and 0xFFFFFFFD name the device; any other gives 1167, for closing too.
// - Range code 1 (+-10 V) is the only range. The ring option and block bytes 16, 17, 19 and 20
//   are ignored.
// - A read delivers exactly the scans asked for.
// - Channels 0 and 1 show the DAC values at the time of the read.
// - A read finds an overrun whenever it looks at the ring, before and while it waits.
//
// Test-only controls (see OverrunControls), applied from the next ring start: a ring limit in
// scans, and a stall of one read per run before it looks at the ring. They are settings of the
// test bench, not of the device, so powerUp() keeps them.
//
// Imperfections make it a flawed board for a board test to measure: they apply from the next
// read of samples or digital levels, and powerUp() keeps them as the board's own.
class DeviceModel {
public:
    static constexpr uint32_t kDeviceMask = 1; // one device, at index 0

    explicit DeviceModel(Clock &clock);

    // Back to the state at power-up: no run, DACs 0, ports inputs with latches 0, counter at 0.
    void powerUp();

    uint32_t closeDevice(uint32_t index);
    uint32_t devices() const { return kDeviceMask; }
    uint32_t startRing(uint32_t device, const uint8_t *config, const uint32_t *configSize,
                       const char *streamFile, double *clockHz, uint32_t ringBytes,
                       uint32_t ringOption);
    // After 111, `discarded` (if given) holds the scans the overrun dropped.
    uint32_t readData(uint32_t device, const uint8_t *config, uint32_t *scans, double *volts,
                      double timeoutSeconds, std::optional<ScanRange> *discarded = nullptr);
    uint32_t endRing(uint32_t device, uint32_t *ioStatus);
    uint32_t configureDigital(uint32_t device, const uint8_t *outputMask, const void *reserved0,
                              const uint32_t *data, uint32_t reserved1, uint32_t reserved2,
                              uint32_t reserved3);
    uint32_t writeDigital(uint32_t device, const uint32_t *data);
    uint32_t readDigital(uint32_t device, uint32_t *data);
    uint32_t writeDac(uint32_t device, uint32_t channel, uint16_t counts);

    ModelState state() const;

    void setRingScans(uint32_t scans);
    void setStall(Stall stall);
    void setImperfections(const Imperfections &board);
    Imperfections imperfections() const;

private:
    using Lock = std::unique_lock<std::mutex>;

    bool stallRead(Lock &lock, uint64_t generation);
    uint32_t readWhenDue(Lock &lock, uint64_t generation, uint32_t wanted, Nanos timeout,
                         uint32_t *scans, double *volts, std::optional<ScanRange> *discarded);
    void deliver(uint32_t scans, double *volts);
    void endRun();

    Clock &clock_;
    mutable std::mutex mutex_;
    std::optional<RingRun> run_;
    uint64_t runGeneration_ = 0; // tells a waking read that its run has ended
    DigitalPorts ports_;
    uint16_t dacCounts_[2] = {0, 0};
    OverrunControls controls_;
    Imperfections board_;
};

} // namespace vortaq
