/*
 * Turns the ramp channel's volts back into codes and lists where neighbouring codes do not differ
 * by one. The last readable code outlives a call, so reads must come in order, with restart()
 * between runs.
 */
#include "ramp_check.h"

#include <cmath>

namespace acquisition {
namespace {

constexpr double kStepsPerVolt = 65536.0 / 20.0;

} // namespace

std::optional<std::uint16_t> rampCode(double volts)
{
    const double steps = (volts + 10.0) * kStepsPerVolt;
    // Keeps lround within 0 to 65535: +10 V itself gives 65536 and is refused.
    if (!(steps > -0.5 && steps < 65535.5)) // also false for NaN
        return std::nullopt;
    return static_cast<std::uint16_t>(std::lround(steps));
}

const std::vector<RampCheck::Jump> &RampCheck::check(std::span<const double> samples, int channels)
{
    jumps_.clear();
    firstCompared_ = false;
    if (channel_ < 0 || channel_ >= channels)
        return jumps_;
    const std::size_t stride = static_cast<std::size_t>(channels);
    const std::size_t scans = samples.size() / stride;
    for (std::size_t s = 0; s < scans; ++s) {
        const std::optional<std::uint16_t> code = rampCode(samples[s * stride + channel_]);
        if (!code) {
            ++unreadable_;
            last_.reset();
            continue;
        }
        if (last_) {
            firstCompared_ = firstCompared_ || s == 0;
            // Codes 5 then 9 give 3; the wrap from 65535 to 0 gives 0.
            const auto skipped = static_cast<std::uint16_t>(*code - *last_ - 1u);
            if (skipped != 0)
                jumps_.push_back({s, skipped});
        }
        last_ = code;
    }
    return jumps_;
}

} // namespace acquisition
