#pragma once

#include "device_library.h"
#include "perf_counter.h"
#include "text_sink.h"

#include <QString>

#include <cstdio>
#include <functional>
#include <map>

namespace cli {

// What the program runs against: the device, the clock, its outputs and the outside world.
struct Environment {
    device::DeviceLibrary &device;
    const PerfCounter &counter;
    TextSink &out;                // reports
    TextSink &err;                // messages
    TextSink *progress = nullptr; // a terminal for the progress line, or none
    std::function<bool()> stopRequested = [] { return false; };
    QString version;
    QString libraryFile;
    // Runs on the recorder's writer thread before each read is written: lets tests play a disk
    // that falls behind. The program leaves it empty.
    std::function<void()> beforeEachRecordedWrite{};
    std::FILE *outStream = stdout; // where an export to "-" writes, as it goes
    // Driver and board name by index, where the library in use can tell: for --list-devices.
    std::function<std::map<int, QString>()> boardNames = [] { return std::map<int, QString>{}; };
    // The station's results database where --results-db names none; empty: none (the program
    // sets its default file; tests in process store nothing unless asked).
    QString defaultResultsDb{};
};

} // namespace cli
