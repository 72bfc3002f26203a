/*
 * Turns each read's code, scan count and time into running totals of scans delivered, lost and
 * still waiting in the ring. start() comes first because it sets the rate and the ramp that the
 * other steps use; add() then takes each read in stream order, and finish() settles what is left.
 * All steps share nextScan, the stream position: deliveries and losses both advance it, and the
 * backlog is the clock's scan count less that position. With a ramp, an overrun waits in pending_
 * for a read that can measure it; without one it is reported at once as an estimate.
 */
#include "stream_accounting.h"

#include "read_pace.h"

#include <vortaq/scales.h>

#include <algorithm>
#include <cmath>

namespace acquisition {
namespace {

// Half a step past the last code.
constexpr double kFullScaleVolts = vortaq::kInputHighVolts + vortaq::kInputStepVolts / 2;
constexpr double kRatePointSeconds = 0.1;
constexpr double kRateWindowSeconds = 10.0;
constexpr double kRateMinSpanSeconds = 1.0;
constexpr double kBehindPpm = -1000; // slower than the device by more than clock noise

} // namespace

void DelayStats::add(double ms)
{
    ++count;
    lastMs = ms;
    // The first delay replaces the initial zero, which would otherwise stay the minimum for good.
    minMs = count == 1 ? ms : std::min(minMs, ms);
    maxMs = count == 1 ? ms : std::max(maxMs, ms);
    // Welford's update multiplies the deviation from the old mean by the one from the new mean.
    // For 190 and then 210 ms, d is 20, the mean becomes 200 and m2 grows by 20 * 10 = 200.
    const double d = ms - meanMs;
    meanMs += d / double(count);
    m2 += d * (ms - meanMs);
}

double DelayStats::sdMs() const
{
    return count > 1 ? std::sqrt(m2 / double(count - 1)) : 0.0;
}

void StreamAccounting::start(const RunStart &start)
{
    health_ = StreamHealth{};
    health_.capacityScans = start.capacityScans;
    health_.rampChannel = start.rampChannel;
    rateHz_ = start.realRateHz;
    ramp_.reset();
    if (start.rampChannel)
        ramp_.emplace(*start.rampChannel);
    pending_.reset();
    rate_.clear();
}

std::span<const Gap> StreamAccounting::add(ReadEvent &read)
{
    // The returned span views this vector, so a caller must use or copy the gaps before the next
    // add() or finish().
    revealed_.clear();
    ++health_.reads;
    timeRead(read.seconds);
    read.firstScan = health_.nextScan;
    if (read.code == device::kSuccess) {
        if (read.scansReported > read.scansAsked)
            ++health_.oversizedReads;
        if (read.scans == 0)
            ++health_.emptyReads;
        countSamples(read);
        if (ramp_)
            followRamp(read);
        // Set again because followRamp() may have moved nextScan, by settling an overrun or by
        // finding losses inside this read.
        read.firstScan = health_.nextScan;
        health_.nextScan += read.scans;
        health_.scans += read.scans;
    } else if (read.code == device::kTimeout) {
        ++health_.timeouts;
    } else if (read.code == device::kOverrun) {
        ++health_.overruns;
        overrun(read.seconds);
    } else {
        ++health_.otherCodes[read.code];
    }
    // Runs once nextScan is final for this read, and before updateReadRate(), which subtracts the
    // new backlog from the capacity.
    updateBacklog(read.seconds);
    updateReadRate(read.seconds);
    return revealed_;
}

std::span<const Gap> StreamAccounting::finish()
{
    revealed_.clear();
    if (pending_)
        settlePending(std::nullopt);
    return revealed_;
}

void StreamAccounting::timeRead(double seconds)
{
    const double previous = health_.lastReadSeconds.value_or(0.0);
    if (!health_.firstReadSeconds)
        health_.firstReadSeconds = seconds;
    health_.lastReadSeconds = seconds;
    // The first delay is measured from the run's start, as there is no previous read.
    const double ms = (seconds - previous) * 1000.0;
    health_.delay.add(ms);
    const bool caughtUp = isCaughtUp(ms);
    if (caughtUp)
        ++health_.caughtUpReads;
    if (isOffPace(health_.reads - 1, caughtUp)) // this read's index, from 0
        ++health_.readsOffPace;
}

void StreamAccounting::countSamples(const ReadEvent &read)
{
    for (const double v : read.delivered()) {
        if (!std::isfinite(v))
            ++health_.nonFiniteSamples;
        else if (std::abs(v) > kFullScaleVolts)
            ++health_.outOfRangeSamples;
    }
}

// The device dropped its backlog: everything produced and not read is gone. With a ramp
// the next delivered scan tells how much exactly.
void StreamAccounting::overrun(double seconds)
{
    // Only one overrun can wait at a time, so a second one before the ramp was read fixes the
    // first at its estimate.
    if (pending_)
        settlePending(std::nullopt);
    const auto produced = static_cast<std::uint64_t>(std::max(0.0, seconds * rateHz_));
    // An overrun counts as at least one scan lost, and the unsigned subtraction cannot wrap: with
    // 5000 produced by the clock and nextScan at 5200, the estimate is 5201 - 5200 = 1.
    const std::uint64_t estimate =
        std::max<std::uint64_t>(produced, health_.nextScan + 1) - health_.nextScan;
    const Gap gap{health_.nextScan, estimate, seconds, GapCause::Overrun, false};
    health_.nextScan += estimate;
    if (ramp_)
        pending_ = gap;
    else
        addGap(gap);
}

void StreamAccounting::followRamp(ReadEvent &read)
{
    const std::vector<RampCheck::Jump> &jumps =
        ramp_->check(read.delivered(), read.channelCount, pending_.has_value());
    health_.rampUnreadable = ramp_->unreadable();
    auto jump = jumps.begin();
    const bool jumpFirst = jump != jumps.end() && jump->scan == 0;
    if (pending_ && read.scans > 0) {
        // A jump at scan 0 is the waiting overrun's own loss, so it is consumed here and not
        // counted as a ramp break. No jump there means 0 skipped, which still allows whole periods
        // to be lost.
        settlePending(ramp_->firstCompared()
                          ? std::optional<std::uint32_t>(jumpFirst ? jump->skipped : 0)
                          : std::nullopt);
        if (jumpFirst)
            ++jump;
    }
    // Scan i of this read is stream scan first + i + the scans lost before it in the read.
    const std::uint64_t first = health_.nextScan;
    // With first at 1000 and jumps of 5 at scan 10 and of 3 at scan 20, the gaps start at 1010 and
    // 1025, and shift ends at 8.
    std::uint64_t shift = 0;
    for (; jump != jumps.end(); ++jump) {
        if (jump->repeat()) {
            ++health_.rampRepeats;
            continue;
        }
        ++health_.rampBreaks;
        addGap(
            {first + jump->scan + shift, jump->skipped, read.seconds, GapCause::RampBreak, true});
        shift += jump->skipped;
    }
    // Losses inside the read count before its first scan, so that first + scans stays the end.
    health_.nextScan += shift;
}

// The ramp says how far it jumped modulo its period; the clock's estimate says how many wraps.
void StreamAccounting::settlePending(std::optional<std::uint32_t> skipped)
{
    const std::int64_t wrap = ramp_ ? ramp_->period() : 65536;
    Gap gap = *pending_;
    pending_.reset();
    const std::uint64_t estimate = gap.count;
    if (skipped) {
        const auto est = static_cast<std::int64_t>(estimate);
        // For a period of 65536, an estimate of 140000 and 9000 skipped, 131000 / 65536 rounds to
        // 2 wraps, giving 9000 + 131072 = 140072. The count is exact only without wraps and with
        // the estimate within half a period; otherwise the number of wraps rests on the clock.
        const std::int64_t wraps = std::max<std::int64_t>(
            0, std::llround(double(est - std::int64_t(*skipped)) / double(wrap)));
        gap.count = std::uint64_t(*skipped) + std::uint64_t(wraps) * std::uint64_t(wrap);
        gap.exact = wraps == 0 && std::llabs(est - std::int64_t(*skipped)) < wrap / 2;
    }
    // Swaps the estimate, which overrun() had already added, for the settled count.
    health_.nextScan = health_.nextScan - estimate + gap.count;
    addGap(gap);
}

void StreamAccounting::addGap(const Gap &gap)
{
    health_.scansLost += gap.count;
    // One estimated loss makes the total inexact for the rest of the run.
    health_.lostExact = health_.lostExact && gap.exact;
    if (health_.gaps.size() < StreamHealth::kMaxGapsListed)
        health_.gaps.push_back(gap);
    else
        ++health_.gapsNotListed;
    revealed_.push_back(gap);
}

void StreamAccounting::updateBacklog(double seconds)
{
    const double produced = std::floor(std::max(0.0, seconds * rateHz_));
    const double behind = produced - double(health_.nextScan);
    // A negative difference is handled before the cast, as converting it to an unsigned type is
    // undefined.
    health_.backlogScans =
        behind <= 0 ? 0 : std::min(health_.capacityScans, static_cast<std::uint64_t>(behind));
    health_.backlogHighWater = std::max(health_.backlogHighWater, health_.backlogScans);
}

void StreamAccounting::updateReadRate(double seconds)
{
    if (rate_.empty() || seconds - rate_.back().seconds >= kRatePointSeconds)
        rate_.push_back({seconds, health_.scans});
    // The front point goes only once the one after it is 10 s old too, so the span does not shrink
    // below the window when a point is dropped.
    while (rate_.size() > 2 && seconds - rate_[1].seconds >= kRateWindowSeconds)
        rate_.pop_front();
    // Cleared before the early return, so that figures from an earlier read do not linger.
    health_.readRatePpm.reset();
    health_.secondsUntilFull.reset();
    const double span = seconds - rate_.front().seconds;
    if (span < kRateMinSpanSeconds || rateHz_ <= 0)
        return;
    const double readHz = double(health_.scans - rate_.front().scans) / span;
    health_.readRatePpm = (readHz / rateHz_ - 1.0) * 1e6;
    if (*health_.readRatePpm < kBehindPpm) {
        const double room = double(health_.capacityScans - health_.backlogScans);
        // The test above ensures readHz is below rateHz_, so the divisor is positive. At 1000 Hz,
        // read at 900 Hz with room for 5000 scans, the ring is full in 50 s.
        health_.secondsUntilFull = room / (rateHz_ - readHz);
    }
}

} // namespace acquisition
