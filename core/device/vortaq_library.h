/*
 * Ties a loaded module to the pointers bound from it, so that both are held by one object. Opening
 * and binding come first, in loadVortaq; the overrides then need only the stored table.
 */
#pragma once

#include "device_library.h"
#include "vortaq_calls.h"

#include <memory>

namespace device {

// Production binding: forwards every call to a loaded device library. Keeps the library loaded
// for as long as it lives.
class VortaqLibrary final : public DeviceLibrary {
public:
    VortaqLibrary(std::shared_ptr<void> module, const VortaqCalls &calls);

    Result CloseDevice(std::uint32_t deviceIndex) override;
    Result GetDevices() override;
    Result ADC_FullStartRing(std::uint32_t device, std::uint8_t *config, std::uint32_t *configSize,
                             const char *streamFile, double *clockHz, std::uint32_t ringBytes,
                             std::uint32_t ringOption) override;
    Result ADC_ReadData(std::uint32_t device, std::uint8_t *config, std::uint32_t *scans,
                        double *volts, double timeoutSeconds) override;
    Result ADC_BulkContinuousEnd(std::uint32_t device, std::uint32_t *ioStatus) override;
    Result DIO_ConfigureMasked(std::uint32_t device, const std::uint8_t *outputMask,
                               const void *reserved0, const std::uint32_t *data,
                               std::uint32_t reserved1, std::uint32_t reserved2,
                               std::uint32_t reserved3) override;
    Result DIO_WriteAll(std::uint32_t device, const std::uint32_t *data) override;
    Result DIO_ReadAll(std::uint32_t device, std::uint32_t *data) override;
    Result DACDirect(std::uint32_t device, std::uint32_t channel, std::uint16_t counts) override;

private:
    // Shares the handle whose deleter, set in loadVortaq, calls dlclose when the last owner lets
    // go. Releasing it while calls_ is still in use could leave those pointers aimed at unmapped
    // code.
    std::shared_ptr<void> module_;
    // Plain function pointers, which keep nothing loaded by themselves.
    VortaqCalls calls_;
};

} // namespace device
