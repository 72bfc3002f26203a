/*
 * Fits input volts against output code by least squares and measures how far each point and step
 * departs from a line. The fitted slope feeds the gain error, the best-fit INL and the DNL, while
 * the endpoint INL uses a second line through the first and last points. Residuals are divided by
 * the input's LSB.
 */
#include "transfer_fit.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>

namespace board_test {

TransferFit fitTransfer(std::span<const TransferPoint> points, double idealVoltsPerCode,
                        double inputLsbVolts)
{
    TransferFit f;
    const std::size_t n = points.size();
    // Under two points no line is defined, so the defaults stand: zeros, empty vectors and
    // monotonic true.
    if (n < 2)
        return f;
    Eigen::MatrixXd a(n, 2);
    Eigen::VectorXd y(n);
    for (std::size_t i = 0; i < n; ++i) {
        a(Eigen::Index(i), 0) = points[i].outputCode;
        a(Eigen::Index(i), 1) = 1.0;
        y(Eigen::Index(i)) = points[i].inputVolts;
    }
    const Eigen::Vector2d line = a.colPivHouseholderQr().solve(y);
    f.voltsPerCode = line[0];
    f.offsetVolts = line[1];
    f.gainError = f.voltsPerCode / idealVoltsPerCode - 1;
    const TransferPoint &first = points.front(), &last = points.back();
    const double endSlope =
        (last.inputVolts - first.inputVolts) / (last.outputCode - first.outputCode);
    for (std::size_t i = 0; i < n; ++i) {
        const TransferPoint &p = points[i];
        f.inlBestFit.push_back((p.inputVolts - (line[0] * p.outputCode + line[1])) / inputLsbVolts);
        f.inlEndpoint.push_back(
            (p.inputVolts - (first.inputVolts + endSlope * (p.outputCode - first.outputCode))) /
            inputLsbVolts);
        f.maxAbsInlBestFit = std::max(f.maxAbsInlBestFit, std::abs(f.inlBestFit.back()));
        f.maxAbsInlEndpoint = std::max(f.maxAbsInlEndpoint, std::abs(f.inlEndpoint.back()));
    }
    for (std::size_t i = 1; i < n; ++i) {
        const double step = points[i].inputVolts - points[i - 1].inputVolts;
        // At a slope of 0.001 V per code, points 10 codes apart should differ by 0.010 V; a
        // measured 0.012 V with a 0.001 V LSB gives a DNL of 2.
        const double expected = f.voltsPerCode * (points[i].outputCode - points[i - 1].outputCode);
        f.dnl.push_back((step - expected) / inputLsbVolts);
        f.maxAbsDnl = std::max(f.maxAbsDnl, std::abs(f.dnl.back()));
        f.monotonic = f.monotonic && step >= 0; // a step below the input's resolution reads equal
    }
    return f;
}

} // namespace board_test
