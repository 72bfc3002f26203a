/*
 * Builds the one shared device on first use and resets its model, faults and trace in place.
 */
#include "stand_in.h"

namespace vortaq {

StandIn::StandIn() : trace(CallTrace::fdFromEnvironment()) {}

void StandIn::reset() {
    model.powerUp();
    faults.clear();
    trace.attach(CallTrace::fdFromEnvironment());
}

StandIn &standIn() {
    static StandIn instance;
    return instance;
}

} // namespace vortaq
