#pragma once

#include "forwarding_library.h"

#include <array>
#include <cstdint>
#include <map>
#include <mutex>

namespace device {

// Counts every failing result of every call, by call and code, on its way through. A read's
// time-out is a normal answer, not a failure; GetDevices answers a mask, never a failure.
// A start closes every device index and then asks GetDevices: the closes answered "no such
// device" right before GetDevices are indexes without a device, counted apart.
class CountingLibrary final : public ForwardingLibrary {
public:
    using ForwardingLibrary::ForwardingLibrary;
    using Counts = std::array<std::map<Result, std::uint64_t>, kCallCount>;

    // What the calls since the last GetDevices answered, that start's closes included.
    struct StartTally {
        Counts failures{};
        std::uint64_t closesWithoutDevice = 0;
    };

    // Every failure since the library was wrapped.
    Counts failures() const;
    std::uint64_t failuresOf(Call call) const;
    StartTally sinceLastStart() const;

protected:
    Result observe(Call call, Result result) override;

private:
    void countFailure(Call call, Result result, std::uint64_t times = 1);
    void settleCloses();
    Counts withPending(Counts counts) const;

    mutable std::mutex mutex_; // a reader on another thread may ask while calls go on
    Counts failures_;
    StartTally sinceStart_;
    // The failing closes since the last other call: those without a device are a start's
    // when GetDevices comes next, failures otherwise.
    std::map<Result, std::uint64_t> pendingCloses_;
};

} // namespace device
