#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace vortaq {

// The nine calls of the device interface in the order of vortaq.h: the name of the C++ mirror's
// method (device::DeviceLibrary), the exported name. The one list of them, for the libraries and
// for the programs' binding; a test holds it to the names each library's version script exports.
#define VORTAQ_CALLS(X)                                                                            \
    X(CloseDevice, VORTAQ_CloseDevice)                                                             \
    X(GetDevices, GetDevices)                                                                      \
    X(ADC_FullStartRing, ADC_FullStartRing)                                                        \
    X(ADC_ReadData, ADC_ReadData)                                                                  \
    X(ADC_BulkContinuousEnd, ADC_BulkContinuousEnd)                                                \
    X(DIO_ConfigureMasked, DIO_ConfigureMasked)                                                    \
    X(DIO_WriteAll, DIO_WriteAll)                                                                  \
    X(DIO_ReadAll, DIO_ReadAll)                                                                    \
    X(DACDirect, DACDirect)

#define VORTAQ_CALL_ENUMERATOR(call, exported) call,
enum class Call : std::size_t { VORTAQ_CALLS(VORTAQ_CALL_ENUMERATOR) };
#undef VORTAQ_CALL_ENUMERATOR

#define VORTAQ_CALL_NAME(call, exported) #exported,
inline constexpr auto kCallNames =
    std::to_array<std::string_view>({VORTAQ_CALLS(VORTAQ_CALL_NAME)});
#undef VORTAQ_CALL_NAME

inline constexpr std::size_t kCallCount = kCallNames.size();

constexpr std::string_view nameOf(Call call)
{
    return kCallNames[static_cast<std::size_t>(call)];
}

constexpr std::optional<Call> callNamed(std::string_view name)
{
    for (std::size_t i = 0; i < kCallCount; ++i)
        if (kCallNames[i] == name)
            return static_cast<Call>(i);
    return std::nullopt;
}

// For a function of the interface to find its own call at compile time: callOf(__func__).
consteval Call callOf(std::string_view exportedName)
{
    const auto call = callNamed(exportedName);
    if (!call)
        throw std::logic_error("not a call of the device interface");
    return *call;
}

} // namespace vortaq
