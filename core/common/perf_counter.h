#pragma once

#include <cstdint>

// A monotonic high-resolution counter that reports its ticks and ticks per second.
class PerfCounter {
public:
    virtual ~PerfCounter() = default;
    virtual std::int64_t frequency() const = 0;
    virtual std::int64_t now() const = 0;
};

class SteadyCounter final : public PerfCounter {
public:
    std::int64_t frequency() const override;
    std::int64_t now() const override;
};
