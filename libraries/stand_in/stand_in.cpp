#include "stand_in.h"

#include "imperfections_text.h"

#include <new>

namespace vortaq {

StandIn::StandIn()
{
    readEnvironment();
}

void StandIn::reset()
{
    model.powerUp();
    faults.clear();
    readEnvironment();
}

void StandIn::readEnvironment()
{
    trace.attach(CallTrace::fdFromEnvironment());
    const OverrunControls controls = OverrunControls::fromEnvironment();
    model.setRingScans(controls.ringScans);
    model.setStall(controls.stall);
    model.setImperfections(imperfectionsFromEnvironment());
}

StandIn &standIn()
{
    // Never destroyed, so a call from another thread while the process exits still finds it
    // whole. It holds no heap memory or descriptor, so exit and unload leave nothing behind.
    alignas(StandIn) static unsigned char storage[sizeof(StandIn)];
    static StandIn *const instance = new (storage) StandIn;
    return *instance;
}

} // namespace vortaq
