/*
 * Tests a delay by half-even rounding: 175 ms gives 3.5 and 225 ms gives 4.5, and both round to 4.
 */
#include "read_pace.h"

#include "text_format.h"

namespace acquisition {

bool isCaughtUp(double elapsedMs)
{
    return text::roundHalfEven(elapsedMs * 0.02) == 4;
}

} // namespace acquisition
