#pragma once

#include <span>
#include <vector>

namespace board_test {

// One point of an output-to-input sweep: the output's code and the input's mean reading.
struct TransferPoint {
    double outputCode = 0;
    double inputVolts = 0;
};

// The straight line through a sweep and how the chain of output and input departs from it.
// Errors are in the input's LSB.
struct TransferFit {
    double voltsPerCode = 0;         // the line's slope
    double offsetVolts = 0;          // the line at output code 0
    double gainError = 0;            // slope over the ideal slope, less one
    std::vector<double> inlBestFit;  // per point, from the least-squares line
    std::vector<double> inlEndpoint; // per point, from the line through the first and last
    std::vector<double> dnl;         // per step between points: its size less the line's
    double maxAbsInlBestFit = 0;
    double maxAbsInlEndpoint = 0;
    double maxAbsDnl = 0;
    bool monotonic = true;
};

// `points` in rising output code, at least two; `idealVoltsPerCode` what a perfect chain gives.
TransferFit fitTransfer(std::span<const TransferPoint> points, double idealVoltsPerCode,
                        double inputLsbVolts);

} // namespace board_test
