/*
 * Forwards the calls of one device library to another and rewrites the device argument on the way.
 * Ring, digital and DAC calls pass it through at(), while closing and searching go on as they
 * came. Results and output pointers are handed through untouched, so a caller sees the inner
 * library's own answers.
 */
#pragma once

#include "device_library.h"

#include <QString>

#include <cstdint>

namespace cli {

// Passes every call on with the first-device selector replaced by one device index, so that
// the run and the board test, which address the first device found, address that one.
class SelectedDevice final : public device::DeviceLibrary {
public:
    // The inner library is held by reference and must outlive this object. The index is not
    // checked against the devices found.
    SelectedDevice(device::DeviceLibrary &inner, std::uint32_t index) : inner_(inner), index_(index)
    {
    }

    // Does not use at(): the argument reaches the inner library unchanged, so the first-device
    // selector is not turned into index_ here.
    device::Result CloseDevice(std::uint32_t d) override { return inner_.CloseDevice(d); }
    device::Result GetDevices() override { return inner_.GetDevices(); }
    // Start, read and end must all map the device in the same way, or a ring started on one device
    // would be read or ended on another.
    device::Result ADC_FullStartRing(std::uint32_t d, std::uint8_t *config,
                                     std::uint32_t *configSize, const char *streamFile,
                                     double *clockHz, std::uint32_t ringBytes,
                                     std::uint32_t ringOption) override
    {
        return inner_.ADC_FullStartRing(at(d), config, configSize, streamFile, clockHz, ringBytes,
                                        ringOption);
    }
    device::Result ADC_ReadData(std::uint32_t d, std::uint8_t *config, std::uint32_t *scans,
                                double *volts, double timeoutSeconds) override
    {
        return inner_.ADC_ReadData(at(d), config, scans, volts, timeoutSeconds);
    }
    device::Result ADC_BulkContinuousEnd(std::uint32_t d, std::uint32_t *ioStatus) override
    {
        return inner_.ADC_BulkContinuousEnd(at(d), ioStatus);
    }
    device::Result DIO_ConfigureMasked(std::uint32_t d, const std::uint8_t *outputMask,
                                       const void *reserved0, const std::uint32_t *data,
                                       std::uint32_t reserved1, std::uint32_t reserved2,
                                       std::uint32_t reserved3) override
    {
        return inner_.DIO_ConfigureMasked(at(d), outputMask, reserved0, data, reserved1, reserved2,
                                          reserved3);
    }
    device::Result DIO_WriteAll(std::uint32_t d, const std::uint32_t *data) override
    {
        return inner_.DIO_WriteAll(at(d), data);
    }
    device::Result DIO_ReadAll(std::uint32_t d, std::uint32_t *data) override
    {
        return inner_.DIO_ReadAll(at(d), data);
    }
    device::Result DACDirect(std::uint32_t d, std::uint32_t channel, std::uint16_t counts) override
    {
        return inner_.DACDirect(at(d), channel, counts);
    }

private:
    // With index_ 2, a call for TargetDevice goes to device 2, while any other value is kept. A
    // new call that addresses a device has to use this too, or it would reach the first device
    // found.
    std::uint32_t at(std::uint32_t d) const { return d == device::TargetDevice ? index_ : d; }

    device::DeviceLibrary &inner_;
    std::uint32_t index_;
};

} // namespace cli
