#pragma once

#include <cstddef>

namespace board_test {

// The record of a sine test: coherent where the rate and the frequency allow (a whole number J
// of cycles in N samples, J and N coprime, so every sample falls on another phase and the
// FFT needs no window), else `preferred` samples, to be windowed.
struct SineRecord {
    std::size_t samples = 0;
    double cycles = 0;
    bool coherent = false;
};

// Coherent when sineHz / rateHz is, within a part in 10^9, a fraction J/N in lowest terms with
// N from `minimum` to `maximum`.
SineRecord chooseSineRecord(double rateHz, double sineHz, std::size_t preferred,
                            std::size_t minimum, std::size_t maximum);

} // namespace board_test
