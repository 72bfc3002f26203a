#include "ramp_check.h"

#include <vortaq/scales.h>

#include <cmath>

namespace acquisition {
namespace {

constexpr double kStepsPerVolt = 1.0 / vortaq::kInputStepVolts;
// A wrap from this code or higher straight to 0 is taken as the ramp's own top.
constexpr std::uint16_t kLowestTop = 65536 - 64;

} // namespace

std::optional<std::uint16_t> rampCode(double volts)
{
    const double steps = (volts - vortaq::kInputLowVolts) * kStepsPerVolt;
    if (!(steps > -0.5 && steps < 65535.5)) // also false for NaN
        return std::nullopt;
    return static_cast<std::uint16_t>(std::lround(steps));
}

const std::vector<RampCheck::Jump> &RampCheck::check(std::span<const double> samples, int channels,
                                                     bool afterLoss)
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
            if (!(afterLoss && s == 0))
                learnWrap(*last_, *code);
            const std::uint32_t step = (*code + period_ - *last_) % period_;
            if (step != 1)
                jumps_.push_back({s, (step + period_ - 1) % period_, step == 0});
        }
        last_ = code;
    }
    return jumps_;
}

// The first fall to 0 from near the top fixes the period; a code at or above it proves the
// guess wrong, and the ramp is taken to wrap at 16 bits again.
void RampCheck::learnWrap(std::uint16_t from, std::uint16_t to)
{
    if (to >= period_ || from >= period_) {
        period_ = kFullPeriod;
        wrapSeen_ = false;
    }
    if (!wrapSeen_ && to == 0 && from >= kLowestTop) {
        period_ = std::uint32_t(from) + 1;
        wrapSeen_ = true;
    }
}

} // namespace acquisition
