/*
 * Sorts incoming codes into two histograms that hold whole cycles only. Codes wait in pending_
 * until the next start proves their cycle complete, so an unfinished last cycle never reaches a
 * histogram.
 */
#include "whole_cycles.h"

namespace board_test {

WholeCycleHistogram::WholeCycleHistogram(std::size_t codes, std::uint64_t samples)
    : quarter_(std::uint32_t(codes / 4)), middle_(std::uint32_t(codes / 2)),
      planned_(samples), halves_{std::vector<std::uint64_t>(codes, 0),
                                 std::vector<std::uint64_t>(codes, 0)}
{
}

void WholeCycleHistogram::add(std::optional<std::uint32_t> code)
{
    // Arming below a quarter keeps noise around mid-scale from starting several cycles on one
    // rise.
    if (code && *code < quarter_)
        armed_ = true;
    else if (code && armed_ && *code >= middle_)
        startCycle(*code);
    ++seen_;
    previous_ = code;
    // Stored after startCycle(), so the sample that opens a cycle counts in the new cycle.
    if (code && !starts_.empty())
        pending_.push_back(*code);
}

// Needs seen_ and previous_ not yet advanced by add(). With middle_ 100, previous code 90 and code
// 109, the crossing lies 9.5 / 19 = 0.5 of the way between the samples.
void WholeCycleHistogram::startCycle(std::uint32_t code)
{
    armed_ = false;
    // Where the codes pass middle - 1/2, between the previous sample and this one.
    const double at = previous_ && *previous_ < middle_
                          ? double(seen_) - 1 + (middle_ - 0.5 - *previous_) / (code - *previous_)
                          : double(seen_);
    if (starts_.empty())
        first_ = seen_;
    else
        // The cycle ending here began at last_; from the middle of the record on, cycles go to
        // the second half.
        for (std::vector<std::uint64_t> &to = halves_[2 * last_ >= first_ + planned_ ? 1 : 0];
             const std::uint32_t c : pending_)
            ++to[c];
    pending_.clear();
    last_ = seen_;
    starts_.push_back(at);
}

double WholeCycleHistogram::cyclesPerSample() const
{
    if (cycles() == 0)
        return 0.0;
    const double n = double(starts_.size()), meanJ = (n - 1) / 2;
    double meanT = 0;
    for (const double t : starts_)
        meanT += t / n;
    double sjt = 0, sjj = 0;
    for (std::size_t j = 0; j < starts_.size(); ++j) {
        sjt += (double(j) - meanJ) * (starts_[j] - meanT);
        sjj += (double(j) - meanJ) * (double(j) - meanJ);
    }
    // The fitted slope sjt / sjj is samples per cycle, hence the inverse: starts 50 samples apart
    // give 0.02.
    return sjj / sjt;
}

std::vector<std::uint64_t> WholeCycleHistogram::histogram() const
{
    std::vector<std::uint64_t> h = halves_[0];
    for (std::size_t k = 0; k < h.size(); ++k)
        h[k] += halves_[1][k];
    return h;
}

} // namespace board_test
