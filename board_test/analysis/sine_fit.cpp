/*
 * Fits a sine plus offset to evenly spaced samples by least squares, with the sample index as
 * time. At a fixed frequency one linear solve is enough; the refinement starts from such a result
 * and repeats a four-column solve that also corrects the frequency. Both recompute the residuals
 * from their final parameters.
 */
#include "sine_fit.h"

#include <Eigen/Dense>

#include <cmath>
#include <numbers>

namespace board_test {
namespace {

// Relative change of the frequency below which the four-parameter fit has settled.
constexpr double kSettled = 1e-12;

// Sums the normal equations row by row, so they stay K by K for any n; y must hold at least n
// values.
template <int K, class Row>
Eigen::Matrix<double, K, 1> solveNormal(std::size_t n, Row row, std::span<const double> y)
{
    Eigen::Matrix<double, K, K> m = Eigen::Matrix<double, K, K>::Zero();
    Eigen::Matrix<double, K, 1> v = Eigen::Matrix<double, K, 1>::Zero();
    for (std::size_t i = 0; i < n; ++i) {
        const Eigen::Matrix<double, K, 1> r = row(i);
        m.template selfadjointView<Eigen::Lower>().rankUpdate(r);
        v += r * y[i];
    }
    // Only the lower triangle was filled, so the solve must read through the same view.
    return m.template selfadjointView<Eigen::Lower>().ldlt().solve(v);
}

void keepResiduals(SineFit &fit, std::span<const double> y)
{
    fit.residuals.resize(y.size());
    double sum = 0;
    for (std::size_t i = 0; i < y.size(); ++i) {
        fit.residuals[i] = y[i] - fit.value(double(i));
        sum += fit.residuals[i] * fit.residuals[i];
    }
    fit.rmsResidual = y.empty() ? 0 : std::sqrt(sum / double(y.size()));
}

} // namespace

double SineFit::amplitude() const
{
    return std::hypot(a, b);
}

double SineFit::value(double n) const
{
    return a * std::cos(w * n) + b * std::sin(w * n) + c;
}

SineFit fitSineAt(std::span<const double> y, double cyclesPerSample)
{
    SineFit fit;
    fit.w = 2 * std::numbers::pi * cyclesPerSample;
    const auto p = solveNormal<3>(
        y.size(),
        [&](std::size_t i) {
            return Eigen::Vector3d(std::cos(fit.w * double(i)), std::sin(fit.w * double(i)), 1.0);
        },
        y);
    fit.a = p[0];
    fit.b = p[1];
    fit.c = p[2];
    keepResiduals(fit, y);
    return fit;
}

SineFit refineSine(std::span<const double> y, const SineFit &start, int maxIterations)
{
    SineFit fit = start;
    fit.converged = false;
    for (fit.iterations = 1; fit.iterations <= maxIterations; ++fit.iterations) {
        const double w = fit.w, a = fit.a, b = fit.b;
        // The last column is the model's derivative by w at the previous a and b, so p[3] is a
        // step to add, while p[0] to p[2] replace the old values.
        const auto p = solveNormal<4>(
            y.size(),
            [&](std::size_t i) {
                const double t = double(i), cw = std::cos(w * t), sw = std::sin(w * t);
                return Eigen::Vector4d(cw, sw, 1.0, t * (b * cw - a * sw));
            },
            y);
        // Leaving before the assignments keeps the previous parameters, with converged still
        // false.
        if (!p.allFinite())
            break;
        fit.a = p[0];
        fit.b = p[1];
        fit.c = p[2];
        fit.w = w + p[3];
        if (std::abs(p[3]) <= kSettled * std::abs(w)) {
            fit.converged = true;
            break;
        }
    }
    // A loop that runs out leaves the counter one past the limit, 31 for 30.
    fit.iterations = std::min(fit.iterations, maxIterations);
    keepResiduals(fit, y);
    return fit;
}

} // namespace board_test
