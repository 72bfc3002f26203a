#pragma once

#include "forwarding_library.h"

#include <array>
#include <cstdint>
#include <map>
#include <mutex>

namespace device {

// Counts every failing result of every call, by call and code, on its way through. A read's
// time-out is a normal answer, not a failure; GetDevices answers a mask, never a failure.
class CountingLibrary final : public ForwardingLibrary {
public:
    using ForwardingLibrary::ForwardingLibrary;
    using Counts = std::array<std::map<Result, std::uint64_t>, kCallCount>;

    Counts failures() const;
    std::uint64_t failuresOf(Call call) const;

protected:
    Result observe(Call call, Result result) override;

private:
    mutable std::mutex mutex_; // a reader on another thread may ask while calls go on
    Counts failures_;
};

} // namespace device
