/*
 * Counts lost scans, failed reads and late reads from the run's events, starting from zero at each
 * run start.
 */
#include "run_tally.h"

#include "result_lines.h"

#include <algorithm>

namespace cli {
namespace {

constexpr device::Result kOverrun = 111;
constexpr std::uint64_t kFirstPacedRead = 2;

} // namespace

void RunTally::runStarted(const acquisition::RunStart &)
{
    *this = RunTally{};
}

void RunTally::readDone(const acquisition::ReadEvent &read, std::span<const acquisition::Gap> gaps)
{
    addGaps(gaps);
    if (read.code != device::kSuccess && read.code != device::kTimeout && read.code != kOverrun)
        ++failedReads_;
    // The delay is the time since the previous read: 1.000 s then 1.012 s gives 12 ms. The time is
    // kept for reads below index 2 as well, so that the first judged read has a predecessor.
    const double delayMs = (read.seconds - previousSeconds_) * 1000.0;
    previousSeconds_ = read.seconds;
    if (read.index >= kFirstPacedRead && !acquisition::isCaughtUp(delayMs))
        ++lateReads_;
}

void RunTally::runEnded(std::span<const acquisition::Gap> settled)
{
    addGaps(settled);
}

void RunTally::addGaps(std::span<const acquisition::Gap> gaps)
{
    for (const acquisition::Gap &g : gaps)
        lost_ += g.cause == acquisition::GapCause::Overrun ? std::max<std::uint64_t>(g.count, 1)
                                                           : g.count;
}

} // namespace cli
