#pragma once

#include <cstdint>

namespace vortaq {

using Result = uint32_t;

// The result codes of the device interface, in the platform's system error numbering: name,
// code, what it means in a few words. The one list of them; what each means for each call is
// written beside the call in vortaq.h.
#define VORTAQ_RESULTS(X)                                                                          \
    X(kOk, 0, "success")                                                                           \
    X(kNotReady, 21, "not ready: no run on")                                                       \
    X(kNotSupported, 50, "not supported: the board has no such I/O")                               \
    X(kInvalidParameter, 87, "invalid parameter")                                                  \
    X(kOverrun, 111, "ring overrun")                                                               \
    X(kBusy, 170, "busy: a run is already on")                                                     \
    X(kNoSuchDevice, 1167, "no such device")                                                       \
    X(kTimeout, 1460, "time-out")

#define VORTAQ_RESULT_CONSTANT(name, code, meaning) inline constexpr Result name = code;
VORTAQ_RESULTS(VORTAQ_RESULT_CONSTANT)
#undef VORTAQ_RESULT_CONSTANT

// What a result code means, in a few words; "unknown code" for any other.
constexpr const char *resultMeaning(Result code)
{
    switch (code) {
#define VORTAQ_RESULT_CASE(name, code, meaning)                                                    \
    case name:                                                                                     \
        return meaning;
        VORTAQ_RESULTS(VORTAQ_RESULT_CASE)
#undef VORTAQ_RESULT_CASE
    default:
        return "unknown code";
    }
}

} // namespace vortaq
