// The exported test controls of the stand-in device.
#include "imperfections_text.h"
#include "stand_in.h"
#include "trace_line.h"

#include <vortaq/result_codes.h>

#pragma GCC visibility push(default)
#include "vortaq_test_control.h"
#pragma GCC visibility pop

#include <optional>

using namespace vortaq;

// Arms the fault plan for the named call. A null or unknown name arms nothing and returns
// kInvalidParameter, but the attempt is still traced.
uint32_t VORTAQ_Test_FailNext(const char *function, uint32_t count, uint32_t code)
{
    StandIn &device = standIn();
    const auto call = function ? callNamed(function) : std::nullopt;
    if (call)
        device.faults.arm(*call, count, code);
    const uint32_t result = call ? kOk : kInvalidParameter;
    if (device.trace.enabled()) {
        TraceLine line(__func__);
        line.text("function", function).dec("count", count).dec("code", code).result(result);
        device.trace.write(line.finish());
    }
    return result;
}

void VORTAQ_Test_Reset(void)
{
    StandIn &device = standIn();
    device.reset();
    // The reset has just attached the trace descriptor afresh from the environment, so this line
    // goes to the new one.
    if (device.trace.enabled())
        device.trace.write(TraceLine(__func__).result(kOk).finish());
}

// Replaces the limit read from the environment until the next call or reset; 0 lifts it.
void VORTAQ_Test_RingScans(uint32_t scans)
{
    StandIn &device = standIn();
    device.model.setRingScans(scans);
    if (device.trace.enabled())
        device.trace.write(TraceLine(__func__).dec("scans", scans).result(kOk).finish());
}

// A zero in either argument disarms the stall, as Stall::armed needs both.
void VORTAQ_Test_Stall(uint32_t read, uint32_t milliseconds)
{
    StandIn &device = standIn();
    device.model.setStall(Stall{read, milliseconds});
    if (device.trace.enabled()) {
        TraceLine line(__func__);
        line.dec("read", read).dec("milliseconds", milliseconds).result(kOk);
        device.trace.write(line.finish());
    }
}

// Replaces the whole board instead of adding to the present faults. A null or malformed list
// leaves the present board in place and returns kInvalidParameter.
uint32_t VORTAQ_Test_SetImperfections(const char *faults)
{
    StandIn &device = standIn();
    const auto board = faults ? imperfectionsOf(faults) : std::nullopt;
    if (board)
        device.model.setImperfections(*board);
    const uint32_t result = board ? kOk : kInvalidParameter;
    if (device.trace.enabled())
        device.trace.write(TraceLine(__func__).text("faults", faults).result(result).finish());
    return result;
}
