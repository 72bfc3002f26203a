#include "converter.h"

#include <algorithm>
#include <cmath>

namespace vortaq {

uint16_t inputCode(double volts)
{
    const double steps = std::round((volts - kInputLowVolts) / kInputStepVolts);
    if (!(steps > 0.0))
        return 0;
    return static_cast<uint16_t>(std::min(steps, 65535.0));
}

} // namespace vortaq
