/*
 * Keeps one armed fault for each call, a count and a code behind a mutex, and take() spends it one
 * use at a time until the count is zero. Callers' names are matched to calls by their position in
 * kNames.
 */
#include "fault_plan.h"

namespace vortaq {

namespace {

// The order must match the Call enumerators, since a call's value is its index here.
constexpr std::array<std::string_view, kCallCount> kNames = {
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

std::size_t indexOf(Call call)
{
    return static_cast<std::size_t>(call);
}

} // namespace

std::string_view nameOf(Call call)
{
    return kNames[indexOf(call)];
}

std::optional<Call> callNamed(std::string_view name)
{
    for (std::size_t i = 0; i < kCallCount; ++i)
        if (kNames[i] == name)
            return static_cast<Call>(i);
    return std::nullopt;
}

void FaultPlan::arm(Call call, uint32_t count, uint32_t code)
{
    const std::lock_guard lock(mutex_);
    // Arming again replaces what was left of the earlier count rather than adding to it.
    armed_[indexOf(call)] = Armed{count, code};
}

std::optional<uint32_t> FaultPlan::take(Call call)
{
    const std::lock_guard lock(mutex_);
    Armed &armed = armed_[indexOf(call)];
    if (armed.remaining == 0)
        return std::nullopt;
    --armed.remaining;
    return armed.code;
}

void FaultPlan::clear()
{
    const std::lock_guard lock(mutex_);
    armed_.fill(Armed{});
}

} // namespace vortaq
