#pragma once

#include "device_calls.h"
#include "vortaq.h"

#include <array>
#include <string_view>

namespace device {

// The nine entry points of a device library, as bound by name at start-up.
struct VortaqCalls {
    decltype(&::VORTAQ_CloseDevice) closeDevice = nullptr;
    decltype(&::GetDevices) getDevices = nullptr;
    decltype(&::ADC_FullStartRing) fullStartRing = nullptr;
    decltype(&::ADC_ReadData) readData = nullptr;
    decltype(&::ADC_BulkContinuousEnd) bulkContinuousEnd = nullptr;
    decltype(&::DIO_ConfigureMasked) configureMasked = nullptr;
    decltype(&::DIO_WriteAll) writeAll = nullptr;
    decltype(&::DIO_ReadAll) readAll = nullptr;
    decltype(&::DACDirect) dacDirect = nullptr;
};

// The library file the program looks for, by name, on the loader's search path.
inline constexpr const char *kVortaqFileName = "libvortaq.so";

} // namespace device
