#pragma once

namespace board_test {

// The standard normal quantile of a two-sided confidence, e.g. 1.96 for 0.95.
double twoSidedZ(double confidence);

} // namespace board_test
