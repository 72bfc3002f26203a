#pragma once

#include <vortaq/calls.h>

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>

namespace vortaq {

// Failures armed by the test control: the next `count` calls of a function return a code.
class FaultPlan {
public:
    void arm(Call call, uint32_t count, uint32_t code);
    // The code to return instead of running the call, if one is armed; uses it up.
    std::optional<uint32_t> take(Call call);
    void clear();

private:
    struct Armed {
        uint32_t remaining = 0;
        uint32_t code = 0;
    };
    std::mutex mutex_;
    std::array<Armed, kCallCount> armed_{};
};

} // namespace vortaq
