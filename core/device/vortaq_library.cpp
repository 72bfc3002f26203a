/*
 * Hands each call to the bound pointer of the same name, with arguments and result unchanged. The
 * pointers are called without a test, so the table must be fully bound; loadVortaq ensures this by
 * building the object only when bindAll reports nothing missing.
 */
#include "vortaq_library.h"

#include <utility>

namespace device {

// The caller's share of the module moves in, and the table is copied, so the caller's own table
// may go out of scope.
VortaqLibrary::VortaqLibrary(std::shared_ptr<void> module, const VortaqCalls &calls)
    : module_(std::move(module)), calls_(calls)
{
}

Result VortaqLibrary::CloseDevice(std::uint32_t deviceIndex)
{
    // Ends nothing but the device's use: the library stays loaded until module_ is released.
    return calls_.CloseDevice(deviceIndex);
}

Result VortaqLibrary::GetDevices()
{
    return calls_.GetDevices();
}

Result VortaqLibrary::ADC_FullStartRing(std::uint32_t device, std::uint8_t *config,
                                        std::uint32_t *configSize, const char *streamFile,
                                        double *clockHz, std::uint32_t ringBytes,
                                        std::uint32_t ringOption)
{
    return calls_.ADC_FullStartRing(device, config, configSize, streamFile, clockHz, ringBytes,
                                    ringOption);
}

Result VortaqLibrary::ADC_ReadData(std::uint32_t device, std::uint8_t *config, std::uint32_t *scans,
                                   double *volts, double timeoutSeconds)
{
    // The pointers go straight through, so the library works on the caller's own buffers.
    return calls_.ADC_ReadData(device, config, scans, volts, timeoutSeconds);
}

Result VortaqLibrary::ADC_BulkContinuousEnd(std::uint32_t device, std::uint32_t *ioStatus)
{
    return calls_.ADC_BulkContinuousEnd(device, ioStatus);
}

Result VortaqLibrary::DIO_ConfigureMasked(std::uint32_t device, const std::uint8_t *outputMask,
                                          const void *reserved0, const std::uint32_t *data,
                                          std::uint32_t reserved1, std::uint32_t reserved2,
                                          std::uint32_t reserved3)
{
    // The reserved arguments are passed as given, not replaced by zeros.
    return calls_.DIO_ConfigureMasked(device, outputMask, reserved0, data, reserved1, reserved2,
                                      reserved3);
}

Result VortaqLibrary::DIO_WriteAll(std::uint32_t device, const std::uint32_t *data)
{
    return calls_.DIO_WriteAll(device, data);
}

Result VortaqLibrary::DIO_ReadAll(std::uint32_t device, std::uint32_t *data)
{
    return calls_.DIO_ReadAll(device, data);
}

Result VortaqLibrary::DACDirect(std::uint32_t device, std::uint32_t channel, std::uint16_t counts)
{
    return calls_.DACDirect(device, channel, counts);
}

} // namespace device
