/*
 * Adds up lost scans and failed reads as the run reports them to its listeners. Gaps come with
 * each read, a last batch comes when the run ends, and a new start sets both sums to zero.
 */
#include "run_tally.h"

#include <algorithm>

namespace cli {

void RunTally::runStarted(const acquisition::RunStart &)
{
    *this = RunTally{};
}

void RunTally::readDone(const acquisition::ReadEvent &read, std::span<const acquisition::Gap> gaps)
{
    addGaps(gaps);
    if (read.code != device::kSuccess && read.code != device::kTimeout &&
        read.code != device::kOverrun)
        ++failedReads_;
}

void RunTally::runEnded(std::span<const acquisition::Gap> settled)
{
    addGaps(settled);
}

void RunTally::addGaps(std::span<const acquisition::Gap> gaps)
{
    // A ramp break of 0 scans adds nothing, but an overrun of 0 adds 1, so lost() cannot stay at
    // zero after an overrun.
    for (const acquisition::Gap &g : gaps)
        lost_ += g.cause == acquisition::GapCause::Overrun ? std::max<std::uint64_t>(g.count, 1)
                                                           : g.count;
}

} // namespace cli
