#pragma once

#include "device_library.h"

namespace device {

// A library that answers every call with success and writes nothing back, and finds one
// device; stand-ins derive from it and override only the calls they use.
class LibraryWithDefaults : public DeviceLibrary {
public:
    Result CloseDevice(std::uint32_t) override { return kSuccess; }
    Result GetDevices() override { return 1; }
    Result ADC_FullStartRing(std::uint32_t, std::uint8_t *, std::uint32_t *, const char *, double *,
                             std::uint32_t, std::uint32_t) override
    {
        return kSuccess;
    }
    Result ADC_ReadData(std::uint32_t, std::uint8_t *, std::uint32_t *, double *, double) override
    {
        return kSuccess;
    }
    Result ADC_BulkContinuousEnd(std::uint32_t, std::uint32_t *) override { return kSuccess; }
    Result DIO_ConfigureMasked(std::uint32_t, const std::uint8_t *, const void *,
                               const std::uint32_t *, std::uint32_t, std::uint32_t,
                               std::uint32_t) override
    {
        return kSuccess;
    }
    Result DIO_WriteAll(std::uint32_t, const std::uint32_t *) override { return kSuccess; }
    Result DIO_ReadAll(std::uint32_t, std::uint32_t *) override { return kSuccess; }
    Result DACDirect(std::uint32_t, std::uint32_t, std::uint16_t) override { return kSuccess; }
};

} // namespace device
