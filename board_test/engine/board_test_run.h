#pragma once

#include "device_library.h"
#include "perf_counter.h"
#include "plan.h"
#include "progress.h"
#include "result.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace board_test {

// What the record says besides the measurements.
struct RunInfo {
    QByteArray planText; // as read, for its hash
    QString serial;
    QString programVersion;
    QString libraryFile;
};

// Sets the outputs and port A as the plan's rest says, runs the plan's enabled steps in order,
// and puts them back to rest on every path: passed, failed, a fixture error, or `cancelled`
// answering true (checked between reads and between outputs' changes).
BoardTestResult runBoardTest(const Plan &plan, const RunInfo &info, device::DeviceLibrary &device,
                             const PerfCounter &counter, Progress &progress,
                             const std::function<bool()> &cancelled);

// Puts the analog outputs and port A as `rest` says; the failing calls' text, or empty.
QString restore(const RestState &rest, device::DeviceLibrary &device);

} // namespace board_test
