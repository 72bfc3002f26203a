#pragma once

#include "converter_scale.h"

#include <cstdint>
#include <map>
#include <span>

namespace board_test {

// An input at rest: where it sits and how much it moves.
struct NoiseFigures {
    double meanVolts = 0;
    double meanLsb = 0; // from mid-scale (code 2^(bits-1))
    double sdLsb = 0;
    double peakToPeakLsb = 0;
    double effectiveBits = 0; // of the noise alone: bits less log2(sd / (1/sqrt 12))
    std::map<std::uint32_t, std::uint64_t> histogram; // code -> count
    std::uint64_t outOfRange = 0;
    std::uint64_t saturated = 0; // samples at the first or last code
};

NoiseFigures noiseFigures(std::span<const double> volts, const ConverterScale &scale);

} // namespace board_test
