#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace acquisition {

// The converter code of a reference ramp sample: 16 bits over +-10 V. None when the sample is
// not finite or outside the range.
std::optional<std::uint16_t> rampCode(double volts);

// Follows a channel that rises one converter step per scan and wraps at 16 bits. Every scan
// is compared with the one before it, across reads too.
class RampCheck {
public:
    // Where the ramp did not step by one. `skipped` is the step less one, modulo 2^16: the
    // scans lost when the ramp jumped ahead; 0xFFFF means the previous scan came again.
    struct Jump {
        std::size_t scan = 0; // index in the read of the scan after the jump
        std::uint16_t skipped = 0;
        bool repeat() const { return skipped == 0xFFFF; }
    };

    explicit RampCheck(int channel) : channel_(channel) {}
    int channel() const { return channel_; }

    // The jumps in `scans` delivered scans of `channels` channels, in order. A scan whose ramp
    // sample cannot be read is counted and starts the comparison afresh.
    const std::vector<Jump> &check(std::span<const double> samples, int channels);
    std::uint64_t unreadable() const { return unreadable_; }
    // Whether the last check compared its first scan with the scan before it, so that a
    // missing jump there means the ramp went on by one step.
    bool firstCompared() const { return firstCompared_; }
    // Forget the previous scan, as at a run's start.
    void restart() { last_.reset(); }

private:
    int channel_;
    std::optional<std::uint16_t> last_;
    std::uint64_t unreadable_ = 0;
    bool firstCompared_ = false;
    std::vector<Jump> jumps_;
};

} // namespace acquisition
