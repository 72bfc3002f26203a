#pragma once

#include <span>
#include <vector>

namespace board_test {

// y[n] = a cos(w n) + b sin(w n) + c, with w in radians per sample.
struct SineFit {
    double a = 0;
    double b = 0;
    double c = 0;
    double w = 0;
    int iterations = 0;     // of the four-parameter refinement
    bool converged = false; // the four-parameter refinement settled
    std::vector<double> residuals;
    double rmsResidual = 0;

    double amplitude() const;
    double value(double n) const;
};

// The three-parameter least-squares fit at a known frequency (cycles per sample).
SineFit fitSineAt(std::span<const double> y, double cyclesPerSample);

// The four-parameter fit started from a three-parameter one: the frequency too, by Gauss-Newton
// steps until the frequency settles.
SineFit refineSine(std::span<const double> y, const SineFit &start, int maxIterations = 30);

} // namespace board_test
