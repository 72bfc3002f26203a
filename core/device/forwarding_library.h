/*
 * Lets a wrapper watch a device library, or alter its answers, without writing out all nine calls.
 * Each method runs the inner call first and hands its result, tagged with the call's name, to
 * observe(), whose return value is what the caller receives. A wrapper is itself a DeviceLibrary,
 * so wrappers can be stacked.
 */
#pragma once

#include "device_library.h"

namespace device {

// Passes every call on to another library unchanged and shows each result to `observe`;
// wrappers that watch the calls override only what they need.
class ForwardingLibrary : public DeviceLibrary {
public:
    // Keeps a reference and does not own the library, so `inner` must outlive the wrapper.
    explicit ForwardingLibrary(DeviceLibrary &inner) : inner_(inner) {}

    Result CloseDevice(std::uint32_t deviceIndex) override
    {
        return observe(Call::CloseDevice, inner_.CloseDevice(deviceIndex));
    }
    Result GetDevices() override { return observe(Call::GetDevices, inner_.GetDevices()); }
    // The caller's pointers go straight to the inner library, so whatever it writes through them
    // reaches the caller directly; observe() sees the result code alone.
    Result ADC_FullStartRing(std::uint32_t device, std::uint8_t *config, std::uint32_t *configSize,
                             const char *streamFile, double *clockHz, std::uint32_t ringBytes,
                             std::uint32_t ringOption) override
    {
        return observe(Call::ADC_FullStartRing,
                       inner_.ADC_FullStartRing(device, config, configSize, streamFile, clockHz,
                                                ringBytes, ringOption));
    }
    Result ADC_ReadData(std::uint32_t device, std::uint8_t *config, std::uint32_t *scans,
                        double *volts, double timeoutSeconds) override
    {
        // Any wait inside the inner read is over before observe() runs, so a lock taken there, as
        // CountingLibrary does, is not held while the read blocks.
        return observe(Call::ADC_ReadData,
                       inner_.ADC_ReadData(device, config, scans, volts, timeoutSeconds));
    }
    Result ADC_BulkContinuousEnd(std::uint32_t device, std::uint32_t *ioStatus) override
    {
        return observe(Call::ADC_BulkContinuousEnd, inner_.ADC_BulkContinuousEnd(device, ioStatus));
    }
    Result DIO_ConfigureMasked(std::uint32_t device, const std::uint8_t *outputMask,
                               const void *reserved0, const std::uint32_t *data,
                               std::uint32_t reserved1, std::uint32_t reserved2,
                               std::uint32_t reserved3) override
    {
        return observe(Call::DIO_ConfigureMasked,
                       inner_.DIO_ConfigureMasked(device, outputMask, reserved0, data, reserved1,
                                                  reserved2, reserved3));
    }
    Result DIO_WriteAll(std::uint32_t device, const std::uint32_t *data) override
    {
        return observe(Call::DIO_WriteAll, inner_.DIO_WriteAll(device, data));
    }
    Result DIO_ReadAll(std::uint32_t device, std::uint32_t *data) override
    {
        return observe(Call::DIO_ReadAll, inner_.DIO_ReadAll(device, data));
    }
    Result DACDirect(std::uint32_t device, std::uint32_t channel, std::uint16_t counts) override
    {
        return observe(Call::DACDirect, inner_.DACDirect(device, channel, counts));
    }

protected:
    // Runs on the thread that made the call, so an override that keeps state shared between
    // threads must guard it. It must return `result` for the caller to see the library's own
    // answer.
    virtual Result observe(Call, Result result) { return result; }

private:
    DeviceLibrary &inner_;
};

} // namespace device
