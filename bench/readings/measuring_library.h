#pragma once

#include "device_library.h"
#include "vortaq_loader.h"

#include <cstdint>

// The production binding, plus what the benchmark needs to know of a run: the real clock
// rate the library wrote back, and how the reads ended.
class MeasuringLibrary final : public device::DeviceLibrary {
public:
    MeasuringLibrary(); // ends the process when the device library cannot be used

    double realHz = 0;          // written back by the last successful ring start
    std::uint64_t overruns = 0; // reads that ended in a ring overrun
    std::uint64_t timeouts = 0;
    std::uint64_t otherErrors = 0;

    void resetCounts() { overruns = timeouts = otherErrors = 0; }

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
    device::VortaqLoad load_;
    device::DeviceLibrary &real_;
};
