#pragma once

#include "perf_counter.h"

// A counter that moves only when the test says so.
class FakeCounter final : public PerfCounter {
public:
    std::int64_t ticks = 1'000'000;
    std::int64_t hz = 10'000'000;

    std::int64_t frequency() const override { return hz; }
    std::int64_t now() const override { return ticks; }
};
