/*
 * Applies the short first and the stuck pins second, so a stuck pin keeps its level even when it
 * belongs to the shorted pair.
 */
#include "port_faults.h"

namespace vortaq {

uint32_t levelsWithFaults(uint32_t levels, bool portADrives, const PortFaults &faults)
{
    const uint32_t shorted = faults.shortedPins;
    if (portADrives && (levels & shorted) != shorted)
        levels &= ~shorted; // the low side wins
    const uint32_t stuck = faults.stuckMask;
    return (levels & ~stuck) | (faults.stuckLevels & stuck);
}

} // namespace vortaq
