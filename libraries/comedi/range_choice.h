#pragma once

#include "comedi_port.h"

#include <optional>
#include <vector>

namespace vortaq_comedi {

// The range of an input for the block's +-10 V: that range itself, else the narrowest range in
// volts that covers it; none when no range does.
std::optional<unsigned> inputRangeFor10V(const std::vector<Range> &ranges);

// The range of an output for the 0 to 5 V of the interface's counts: the narrowest range in
// volts that covers the span, else the volts range that leaves the least of it uncovered.
std::optional<unsigned> outputRangeFor5V(const std::vector<Range> &ranges);

} // namespace vortaq_comedi
