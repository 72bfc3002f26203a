#include "digital_ports.h"

namespace vortaq {

uint32_t DigitalPorts::levels(Nanos now) const
{
    uint32_t word = 0;
    for (unsigned port = 0; port < kPorts; ++port) {
        const bool output = (outputMask_ >> port) & 1u;
        const uint32_t level = output ? (latches_ >> (8 * port)) & 0xFFu : inputLevel(port, now);
        word |= level << (8 * port);
    }
    return word;
}

uint8_t DigitalPorts::inputLevel(unsigned port, Nanos now) const
{
    if (port != 0)
        return 0xFF;
    const Nanos sincePowerUp = now > powerUp_ ? now - powerUp_ : Nanos::zero();
    return static_cast<uint8_t>(sincePowerUp / kCounterStep);
}

} // namespace vortaq
