#pragma once

#include "read_event.h"
#include "run_settings.h"

#include <vortaq/config_block.h>

#include <chrono>
#include <cstdint>
#include <optional>

namespace acquisition {

// What a run started with, as the device accepted it.
struct RunStart {
    RunSettings settings;
    double realRateHz = 0; // as the library wrote it back
    vortaq::ConfigBlock configBlock{};
    std::uint64_t capacityScans = 0;
    std::optional<int> rampChannel;
    std::chrono::system_clock::time_point wallClock;
};

// Receives every read of a run, on the thread that reads. Called synchronously: a listener
// that needs time hands the read on rather than making the next read wait.
class ReadListener {
public:
    virtual ~ReadListener() = default;
    virtual void runStarted(const RunStart &) {}
    // `gaps` are the losses this read revealed or settled, in stream order.
    virtual void readDone(const ReadEvent &read, std::span<const Gap> gaps) = 0;
    // `settled` are losses that only the end could settle, as estimates.
    virtual void runEnded(std::span<const Gap> settled) { (void)settled; }
};

} // namespace acquisition
