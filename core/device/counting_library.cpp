#include "counting_library.h"

namespace device {

Result CountingLibrary::observe(Call call, Result result)
{
    const bool failed = call != Call::GetDevices && result != kSuccess &&
                        !(call == Call::ADC_ReadData && result == kTimeout);
    if (failed) {
        std::lock_guard lock(mutex_);
        ++failures_[static_cast<std::size_t>(call)][result];
    }
    return result;
}

CountingLibrary::Counts CountingLibrary::failures() const
{
    std::lock_guard lock(mutex_);
    return failures_;
}

std::uint64_t CountingLibrary::failuresOf(Call call) const
{
    std::lock_guard lock(mutex_);
    std::uint64_t sum = 0;
    for (const auto &[code, count] : failures_[static_cast<std::size_t>(call)])
        sum += count;
    return sum;
}

} // namespace device
