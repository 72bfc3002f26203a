#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace acquisition {

// The converter code of a reference ramp sample: 16 bits over +-10 V. None when the sample is
// not finite or outside the range.
std::optional<std::uint16_t> rampCode(double volts);

// Follows a channel that rises one converter step per scan and wraps: at 16 bits, or at the
// top the ramp shows when it falls from there straight to 0 (a board's simulated sawtooth may
// wrap a code or two early). Every scan is compared with the one before it, across reads too.
class RampCheck {
public:
    // Where the ramp did not step by one. `skipped` is the step less one, modulo the wrap:
    // the scans lost when the ramp jumped ahead.
    struct Jump {
        std::size_t scan = 0; // index in the read of the scan after the jump
        std::uint32_t skipped = 0;
        bool repeated = false; // the previous scan came again
        bool repeat() const { return repeated; }
    };

    explicit RampCheck(int channel) : channel_(channel) {}
    int channel() const { return channel_; }

    // The jumps in `scans` delivered scans of `channels` channels, in order. A scan whose ramp
    // sample cannot be read is counted and starts the comparison afresh. `afterLoss`: scans
    // may be missing before the first, so a fall to 0 there teaches nothing of the wrap.
    const std::vector<Jump> &check(std::span<const double> samples, int channels,
                                   bool afterLoss = false);
    std::uint64_t unreadable() const { return unreadable_; }
    // Whether the last check compared its first scan with the scan before it, so that a
    // missing jump there means the ramp went on by one step.
    bool firstCompared() const { return firstCompared_; }
    // Forget the previous scan, as at a run's start.
    void restart() { last_.reset(); }
    // Codes from 0 up to the wrap; 2^16 until the ramp has shown a wrap below it.
    std::uint32_t period() const { return period_; }

private:
    static constexpr std::uint32_t kFullPeriod = 65536;
    void learnWrap(std::uint16_t from, std::uint16_t to);

    int channel_;
    std::optional<std::uint16_t> last_;
    std::uint32_t period_ = kFullPeriod;
    bool wrapSeen_ = false;
    std::uint64_t unreadable_ = 0;
    bool firstCompared_ = false;
    std::vector<Jump> jumps_;
};

} // namespace acquisition
