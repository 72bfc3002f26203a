#pragma once

#include "block_builder.h"
#include "device_library.h"
#include "perf_counter.h"
#include "read_event.h"
#include "read_listener.h"
#include "run_settings.h"
#include "stream_accounting.h"

#include <optional>
#include <vector>

namespace acquisition {

// One continuous ring acquisition and its accounting, without any widget. Its owner drives it:
// the window from a timer, a program without a window from a plain loop. Every read goes to
// the listeners, in order, on the thread that reads.
class AcquisitionRun {
public:
    AcquisitionRun(device::DeviceLibrary &device, const PerfCounter &counter);

    void addListener(ReadListener &listener);
    void removeListener(ReadListener &listener);

    // The channel that carries a reference ramp, checked from the next start on; none by default.
    void setRampChannel(std::optional<int> channel) { rampChannel_ = channel; }
    std::optional<int> rampChannel() const { return rampChannel_; }

    // The start in two steps, so that a front end may take its own time stamp in between:
    // close device indexes 0 to 31 and list the devices, then start the ring.
    void closeAndFindDevices();
    // Builds the block and starts the ring; a time-out counts as started, as any read would
    // tell. Returns the library's code.
    device::Result startRing(const RunSettings &settings);
    device::Result start(const RunSettings &settings);
    static bool isStarted(device::Result code);

    // Reads the next scans, with the read bound; the event stays valid until the next read.
    const ReadEvent &read();
    // Ends the ring; the run is over whatever the library answers.
    device::Result end();

    bool running() const { return running_; }
    const vortaq::ConfigBlock &configBlock() const { return block_; }
    const RunStart &runStart() const { return start_; }
    const StreamHealth &health() const { return accounting_.health(); }
    double secondsSinceStart() const;

private:
    void notifyRead(std::span<const Gap> gaps);

    device::DeviceLibrary &device_;
    const PerfCounter &counter_;
    std::vector<ReadListener *> listeners_;
    std::optional<int> rampChannel_;
    bool running_ = false;
    vortaq::ConfigBlock block_{};
    RunStart start_;
    std::int64_t startTicks_ = 0;
    std::vector<double> samples_;
    ReadEvent read_;
    StreamAccounting accounting_;
};

} // namespace acquisition
