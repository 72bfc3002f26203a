#pragma once

#include "acquisition_run.h"
#include "device_library.h"
#include "perf_counter.h"
#include "progress.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>

namespace board_test {

// Thrown inside a step when the user stopped the test; the runner ends what is running and
// puts the outputs back.
struct Cancelled {};

// A step that cannot measure: the device refused, or the fixture gives no usable signal.
struct FixtureError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The device as the steps use it: streams through the acquisition core, the outputs and port A
// through the device interface. No call of its own beyond the nine.
class Bench {
public:
    Bench(device::DeviceLibrary &device, const PerfCounter &counter,
          std::function<bool()> cancelled, Progress &progress);

    // Given each read's delivered scans; returns false when it has what it needs.
    using Take = std::function<bool(std::span<const double> scans, const acquisition::ReadEvent &)>;

    struct Stream {
        double realRateHz = 0;
        acquisition::StreamHealth health; // its readsOffPace: the reads not caught up
    };

    // Streams inputs 0..channels-1 until `take` is content. `started` hears the board's real
    // rate before the first read. A start that fails is a FixtureError naming the code.
    Stream stream(double rateHz, int channels, std::uint32_t scansPerRead,
                  std::optional<int> rampChannel, const Take &take,
                  const std::function<void(double realRateHz)> &started = {});

    void setOutput(int output, int counts);
    void configurePortA(bool output, std::uint32_t levels);
    void writePortA(std::uint32_t levels);
    std::uint32_t readPortA();
    device::Result findDevices();

    void checkCancelled() const;
    Progress &progress() { return progress_; }

private:
    void expectSuccess(device::Result code, const char *call);

    device::DeviceLibrary &device_;
    const PerfCounter &counter_;
    std::function<bool()> cancelled_;
    Progress &progress_;
};

} // namespace board_test
