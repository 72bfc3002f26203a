#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace board_test {

// Linearity from a sine's code histogram: the transition levels follow from the cumulative
// histogram through the sine's arcsine distribution, T[k] = -cos(pi * H[<k] / N), which
// needs neither the sine's amplitude nor its offset (both cancel in widths over their mean).
// The sine should overdrive the input slightly, so that every code is crossed.
struct CodeDensity {
    std::vector<double> dnl; // per code; the two end codes 0
    std::vector<double> inl; // per code, against the best straight line through the levels
    double maxAbsDnl = 0;
    double maxAbsInl = 0;
    std::vector<std::uint32_t> missingCodes; // inner codes that never came
    std::uint64_t samples = 0;
    std::vector<double> levels; // transition levels 1..M-1 over the sine's peak from its centre
    double width = 0;           // a code's mean width, in the levels' units
};

// `histogram[k]`: how often code k came; at least three codes.
CodeDensity codeDensity(std::span<const std::uint64_t> histogram);

// Statistical bounds of the largest |DNL| and |INL| of a record of whole cycles, at the standard
// normal quantile `z` for every code at once (for confidence c over m codes, that of
// 1 - (1 - c) / m). `whole` is the record's analysis, `first` and `second` those of the cycles
// of its two halves.
struct LinearityUncertainty {
    double dnlLsb = 0;
    double inlLsb = 0;
};
LinearityUncertainty linearityUncertainty(const CodeDensity &whole, const CodeDensity &first,
                                          const CodeDensity &second, double z);

// Samples a histogram needs for DNL resolution `beta` (LSB) at confidence `z` (standard normal
// quantile): pi * 2^(bits-1) * z^2 / beta^2.
std::uint64_t histogramRecordLength(int bits, double beta, double z);

} // namespace board_test
