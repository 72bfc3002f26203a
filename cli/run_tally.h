#pragma once

#include "read_listener.h"

#include <cstdint>

namespace cli {

// What the verdict needs beyond the core's health: losses with an overrun counted as at least
// one scan, and reads that failed with other codes than a time-out or an overrun. The reads off
// pace are the health's (StreamHealth::readsOffPace).
class RunTally final : public acquisition::ReadListener {
public:
    void runStarted(const acquisition::RunStart &) override;
    void readDone(const acquisition::ReadEvent &read,
                  std::span<const acquisition::Gap> gaps) override;
    void runEnded(std::span<const acquisition::Gap> settled) override;

    std::uint64_t lost() const { return lost_; }
    std::uint64_t failedReads() const { return failedReads_; }

private:
    void addGaps(std::span<const acquisition::Gap> gaps);

    std::uint64_t lost_ = 0;
    std::uint64_t failedReads_ = 0;
};

} // namespace cli
