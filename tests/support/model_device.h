#pragma once

#include "device_library.h"
#include "device_model.h"
#include "perf_counter.h"
#include "virtual_clock.h"

#include <functional>

namespace board_test::testing {

// The stand-in's model behind the device interface, on virtual time: a read that waits for
// scans moves the clock instead of sleeping, so whole plans run in moments. `beforeCall` runs
// before each call, for tests that act in the middle of a step.
class ModelDevice final : public device::DeviceLibrary {
public:
    vortaq::testing::VirtualClock clock;
    vortaq::DeviceModel model{clock};
    std::function<void(const char *call)> beforeCall;

    device::Result CloseDevice(std::uint32_t i) override
    {
        return on("close", [&] { return model.closeDevice(i); });
    }
    device::Result GetDevices() override
    {
        return on("devices", [&] { return model.devices(); });
    }
    device::Result ADC_FullStartRing(std::uint32_t d, std::uint8_t *c, std::uint32_t *s,
                                     const char *f, double *hz, std::uint32_t r,
                                     std::uint32_t o) override
    {
        return on("start", [&] { return model.startRing(d, c, s, f, hz, r, o); });
    }
    device::Result ADC_ReadData(std::uint32_t d, std::uint8_t *c, std::uint32_t *s, double *v,
                                double t) override
    {
        return on("read", [&] { return model.readData(d, c, s, v, t); });
    }
    device::Result ADC_BulkContinuousEnd(std::uint32_t d, std::uint32_t *s) override
    {
        return on("end", [&] { return model.endRing(d, s); });
    }
    device::Result DIO_ConfigureMasked(std::uint32_t d, const std::uint8_t *m, const void *r0,
                                       const std::uint32_t *x, std::uint32_t r1, std::uint32_t r2,
                                       std::uint32_t r3) override
    {
        return on("configure", [&] { return model.configureDigital(d, m, r0, x, r1, r2, r3); });
    }
    device::Result DIO_WriteAll(std::uint32_t d, const std::uint32_t *x) override
    {
        return on("write", [&] { return model.writeDigital(d, x); });
    }
    device::Result DIO_ReadAll(std::uint32_t d, std::uint32_t *x) override
    {
        return on("readDigital", [&] { return model.readDigital(d, x); });
    }
    device::Result DACDirect(std::uint32_t d, std::uint32_t c, std::uint16_t n) override
    {
        return on("dac", [&] { return model.writeDac(d, c, n); });
    }

private:
    template <class F> device::Result on(const char *call, F f)
    {
        if (beforeCall)
            beforeCall(call);
        return f();
    }
};

// The acquisition core's counter on the same virtual time.
class ModelCounter final : public PerfCounter {
public:
    explicit ModelCounter(const vortaq::testing::VirtualClock &clock) : clock_(clock) {}
    std::int64_t frequency() const override { return 1'000'000'000; }
    std::int64_t now() const override { return clock_.now().count(); }

private:
    const vortaq::testing::VirtualClock &clock_;
};

} // namespace board_test::testing
