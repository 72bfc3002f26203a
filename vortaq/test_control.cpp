// The exported test control of the stand-in device.
#include "result_codes.h"
#include "stand_in.h"
#include "trace_line.h"

#pragma GCC visibility push(default)
#include "vortaq_test_control.h"
#pragma GCC visibility pop

#include <optional>

using namespace vortaq;

// An unknown or null function name arms nothing and returns kInvalidParameter; the call is traced
// either way.
uint32_t VORTAQ_Test_FailNext(const char *function, uint32_t count, uint32_t code)
{
    StandIn &device = standIn();
    const auto call = function ? callNamed(function) : std::nullopt;
    // A count of 0 disarms the call, since take() then finds nothing left.
    if (call)
        device.faults.arm(*call, count, code);
    const uint32_t result = call ? kOk : kInvalidParameter;
    if (device.trace.enabled()) {
        TraceLine line("VORTAQ_Test_FailNext");
        line.text("function", function).dec("count", count).dec("code", code).result(result);
        device.trace.write(line.finish());
    }
    return result;
}

void VORTAQ_Test_Reset(void)
{
    StandIn &device = standIn();
    device.reset();
    // Asked only after the reset, which attaches the trace anew from the environment, so the line
    // goes to the new descriptor.
    if (device.trace.enabled())
        device.trace.write(TraceLine("VORTAQ_Test_Reset").result(kOk).finish());
}
