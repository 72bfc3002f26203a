#pragma once

#include "device_library.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Records every call with its arguments and answers with scripted results.
class FakeDevice final : public device::DeviceLibrary {
public:
    struct Call {
        Call(std::string n, std::vector<std::uint64_t> a = {}, std::vector<std::uint8_t> c = {},
             std::string t = {}, double x = 0)
            : name(std::move(n)), args(std::move(a)), config(std::move(c)), text(std::move(t)),
              number(x)
        {
        }
        std::string name;
        std::vector<std::uint64_t> args;  // integer arguments in order; pointers as 0 or 1
        std::vector<std::uint8_t> config; // the configuration block, when passed
        std::string text;                 // the stream file, when passed
        double number = 0;                // the rate or the time-out, when passed
    };

    std::vector<Call> calls;
    std::map<std::string, device::Result> results; // per function name; 0 when absent
    // Optional stand-ins for the calls that write back through pointers.
    std::function<device::Result(std::uint32_t *scans, double *volts)> onRead;
    std::function<device::Result(std::uint32_t *data)> onReadAll;
    std::function<void()> onEnd; // at ADC_BulkContinuousEnd, before it answers
    // Answers CloseDevice by index, in place of `results`.
    std::function<device::Result(std::uint32_t index)> onClose;

    std::vector<std::string> names() const;
    std::vector<Call> callsOf(const std::string &name) const;

    device::Result CloseDevice(std::uint32_t deviceIndex) override;
    device::Result GetDevices() override;
    device::Result ADC_FullStartRing(std::uint32_t device, std::uint8_t *config,
                                     std::uint32_t *configSize, const char *streamFile,
                                     double *clockHz, std::uint32_t ringBytes,
                                     std::uint32_t ringOption) override;
    device::Result ADC_ReadData(std::uint32_t device, std::uint8_t *config, std::uint32_t *scans,
                                double *volts, double timeoutSeconds) override;
    device::Result ADC_BulkContinuousEnd(std::uint32_t device, std::uint32_t *ioStatus) override;
    device::Result DIO_ConfigureMasked(std::uint32_t device, const std::uint8_t *outputMask,
                                       const void *reserved0, const std::uint32_t *data,
                                       std::uint32_t reserved1, std::uint32_t reserved2,
                                       std::uint32_t reserved3) override;
    device::Result DIO_WriteAll(std::uint32_t device, const std::uint32_t *data) override;
    device::Result DIO_ReadAll(std::uint32_t device, std::uint32_t *data) override;
    device::Result DACDirect(std::uint32_t device, std::uint32_t channel,
                             std::uint16_t counts) override;

private:
    device::Result record(Call call);
};
