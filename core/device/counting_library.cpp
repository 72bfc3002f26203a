/*
 * Tallies failures by call and code, over the wrapper's life and since the last GetDevices. A
 * failing close is held back, because the next call that is not a close decides its meaning:
 * GetDevices sets aside those without a device, and other calls count them as failures. Queries
 * add the held closes to a copy, so asking does not settle them.
 */
#include "counting_library.h"

namespace device {

Result CountingLibrary::observe(Call call, Result result)
{
    std::lock_guard lock(mutex_);
    if (call == Call::CloseDevice) {
        if (result != kSuccess)
            ++pendingCloses_[result];
        return result;
    }
    if (call == Call::GetDevices) {
        const auto withoutDevice = pendingCloses_.extract(kNoSuchDevice);
        // The new tally must exist before settleCloses() runs, so that the start's other failing
        // closes are counted in it and not in the one it replaces.
        sinceStart_ = StartTally{{}, withoutDevice ? withoutDevice.mapped() : 0};
        settleCloses();
        return result;
    }
    settleCloses();
    if (result != kSuccess && !(call == Call::ADC_ReadData && result == kTimeout))
        countFailure(call, result);
    return result;
}

void CountingLibrary::settleCloses()
{
    for (const auto &[code, n] : pendingCloses_)
        countFailure(Call::CloseDevice, code, n);
    pendingCloses_.clear();
}

void CountingLibrary::countFailure(Call call, Result result, std::uint64_t times)
{
    failures_[static_cast<std::size_t>(call)][result] += times;
    sinceStart_.failures[static_cast<std::size_t>(call)][result] += times;
}

CountingLibrary::Counts CountingLibrary::withPending(Counts counts) const
{
    for (const auto &[code, n] : pendingCloses_)
        counts[static_cast<std::size_t>(Call::CloseDevice)][code] += n;
    return counts;
}

CountingLibrary::Counts CountingLibrary::failures() const
{
    std::lock_guard lock(mutex_);
    return withPending(failures_);
}

CountingLibrary::StartTally CountingLibrary::sinceLastStart() const
{
    std::lock_guard lock(mutex_);
    return {withPending(sinceStart_.failures), sinceStart_.closesWithoutDevice};
}

std::uint64_t CountingLibrary::failuresOf(Call call) const
{
    // failures() takes the mutex itself; locking it here as well would deadlock, as std::mutex is
    // not recursive.
    const Counts all = failures();
    std::uint64_t sum = 0;
    for (const auto &[code, count] : all[static_cast<std::size_t>(call)])
        sum += count;
    return sum;
}

} // namespace device
