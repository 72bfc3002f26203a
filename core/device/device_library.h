#pragma once

#include <vortaq/call_arguments.h>
#include <vortaq/calls.h>
#include <vortaq/result_codes.h>

#include <cstdint>

namespace device {

// The interface's result codes and calls, under the names the programs use.
using Result = vortaq::Result;
inline constexpr Result kSuccess = vortaq::kOk;
using vortaq::kNoSuchDevice;
using vortaq::kOverrun;
using vortaq::kTimeout;

using vortaq::Call;
using vortaq::kCallCount;
using vortaq::kCallNames;
using vortaq::nameOf;

// Selector that every device call passes: the first device found.
inline constexpr std::uint32_t TargetDevice = vortaq::kFirstDeviceSelector;

// The nine calls of the device library, one to one. The program talks only to this
// interface so tests can hand the window a recording fake.
class DeviceLibrary {
public:
    virtual ~DeviceLibrary() = default;

    virtual Result CloseDevice(std::uint32_t deviceIndex) = 0;
    virtual Result GetDevices() = 0;
    virtual Result ADC_FullStartRing(std::uint32_t device, std::uint8_t *config,
                                     std::uint32_t *configSize, const char *streamFile,
                                     double *clockHz, std::uint32_t ringBytes,
                                     std::uint32_t ringOption) = 0;
    virtual Result ADC_ReadData(std::uint32_t device, std::uint8_t *config, std::uint32_t *scans,
                                double *volts, double timeoutSeconds) = 0;
    virtual Result ADC_BulkContinuousEnd(std::uint32_t device, std::uint32_t *ioStatus) = 0;
    virtual Result DIO_ConfigureMasked(std::uint32_t device, const std::uint8_t *outputMask,
                                       const void *reserved0, const std::uint32_t *data,
                                       std::uint32_t reserved1, std::uint32_t reserved2,
                                       std::uint32_t reserved3) = 0;
    virtual Result DIO_WriteAll(std::uint32_t device, const std::uint32_t *data) = 0;
    virtual Result DIO_ReadAll(std::uint32_t device, std::uint32_t *data) = 0;
    virtual Result DACDirect(std::uint32_t device, std::uint32_t channel, std::uint16_t counts) = 0;
};

} // namespace device
