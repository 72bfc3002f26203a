#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace device {

// The nine calls of the device library, in the order of its header.
enum class Call : std::size_t {
    CloseDevice,
    GetDevices,
    ADC_FullStartRing,
    ADC_ReadData,
    ADC_BulkContinuousEnd,
    DIO_ConfigureMasked,
    DIO_WriteAll,
    DIO_ReadAll,
    DACDirect,
};
inline constexpr std::size_t kCallCount = 9;

// Each call's exported name.
inline constexpr std::array<std::string_view, kCallCount> kCallNames{
    "VORTAQ_CloseDevice",
    "GetDevices",
    "ADC_FullStartRing",
    "ADC_ReadData",
    "ADC_BulkContinuousEnd",
    "DIO_ConfigureMasked",
    "DIO_WriteAll",
    "DIO_ReadAll",
    "DACDirect",
};

constexpr std::string_view nameOf(Call call)
{
    return kCallNames[static_cast<std::size_t>(call)];
}

} // namespace device
