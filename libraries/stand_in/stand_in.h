#pragma once

#include "call_trace.h"
#include "device_model.h"
#include "fault_plan.h"
#include "real_clock.h"

namespace vortaq {

// The one simulated device the library's C functions drive, on the real clock. It starts no
// thread, opens nothing and allocates nothing, so unloading or leaving the process with a run on
// is clean.
struct StandIn {
    StandIn();
    void reset();
    // The trace descriptor, the overrun controls and the imperfections from the environment.
    void readEnvironment();

    RealClock clock;
    DeviceModel model{clock};
    FaultPlan faults;
    CallTrace trace;
};

StandIn &standIn();

} // namespace vortaq
