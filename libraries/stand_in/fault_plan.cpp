#include "fault_plan.h"

namespace vortaq {

namespace {

std::size_t indexOf(Call call)
{
    return static_cast<std::size_t>(call);
}

} // namespace

void FaultPlan::arm(Call call, uint32_t count, uint32_t code)
{
    const std::lock_guard lock(mutex_);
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
