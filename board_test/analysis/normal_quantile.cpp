#include "normal_quantile.h"

#include <cmath>

namespace board_test {

double twoSidedZ(double confidence)
{
    // erf(z / sqrt 2) = confidence, by bisection: exact enough and plain.
    double low = 0, high = 10;
    for (int i = 0; i < 100; ++i) {
        const double mid = (low + high) / 2;
        (std::erf(mid / std::sqrt(2.0)) < confidence ? low : high) = mid;
    }
    return (low + high) / 2;
}

} // namespace board_test
