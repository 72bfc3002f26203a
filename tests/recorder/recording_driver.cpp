// A minimal program without a window that runs the real acquisition core against the device
// library and records it: the end-to-end tests drive it from outside.
//
//   recording_driver --record FILE [--seconds S] [--preset 31k|25k|test|startup]
//   recording_driver --export-csv RECORDING OUT.csv [--from S] [--to S] [--interval S]
//
// Prints "running N" after each whole second of the run. Exit codes: 0 done, 2 bad arguments,
// 3 the run did not start, 5 the recording failed, 6 the export failed.
#include "acquisition_run.h"
#include "csv_export.h"
#include "perf_counter.h"
#include "presets.h"
#include "recorder.h"
#include "vortaq.h"
#include "vortaq_library.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <map>
#include <string>

namespace {

// dladdr names the loaded object that contains the address of GetDevices, so the path stored with
// the recording is found at run time. A failed lookup or a null name gives an empty string.
std::string libraryFile()
{
    Dl_info info{};
    return dladdr(reinterpret_cast<void *>(&GetDevices), &info) && info.dli_fname ? info.dli_fname
                                                                                  : "";
}

// An unknown name is no error: "--preset 30k" runs with the values of 31k.
acquisition::Preset presetNamed(const std::string &name)
{
    const std::map<std::string, acquisition::Preset> presets{
        {"31k", acquisition::kPreset31k},
        {"25k", acquisition::kPreset25k},
        {"test", acquisition::kPresetTest},
        {"startup", acquisition::kStartupValues}};
    const auto found = presets.find(name);
    return found != presets.end() ? found->second : acquisition::kPreset31k;
}

int record(const std::string &path, double seconds, const acquisition::Preset &preset)
{
    device::VortaqLibrary library;
    SteadyCounter counter;
    acquisition::AcquisitionRun run(library, counter);
    run.setRampChannel(2);
    recorder::RecorderOptions options;
    options.path = path;
    options.info = {libraryFile(), "test-driver"};
    recorder::Recorder rec(options);
    // Registered before start(), so that no event of the run can come before the recorder listens.
    run.addListener(rec);
    if (!acquisition::AcquisitionRun::isStarted(run.start(acquisition::settingsOf(preset)))) {
        std::fprintf(stderr, "the run did not start\n");
        return 3;
    }
    // The limit is tested before a read and the report made after it, so the read that passes 3.0
    // s still prints "running 3". A read that spans several whole seconds prints just the last:
    // from 1.9 s to 3.1 s only 3 follows 1.
    int reported = 0;
    while (run.secondsSinceStart() < seconds) {
        run.read();
        if (int(run.secondsSinceStart()) > reported) {
            reported = int(run.secondsSinceStart());
            std::printf("running %d\n", reported);
            // A pipe makes stdout fully buffered; without the flush a waiting parent process would
            // see these lines late.
            std::fflush(stdout);
        }
    }
    run.end();
    // The status is taken only after this wait, so that the totals and the final state cover what
    // was still being written when the run ended.
    rec.waitFinished();
    const recorder::RecorderStatus status = rec.status();
    std::printf("scans %llu dropped %llu gaps %llu bytes %llu\n",
                static_cast<unsigned long long>(status.scansWritten),
                static_cast<unsigned long long>(status.droppedReads),
                static_cast<unsigned long long>(status.gaps),
                static_cast<unsigned long long>(status.bytesWritten));
    if (status.state != recorder::RecorderStatus::State::Finished) {
        std::fprintf(stderr, "%s\n", status.error.c_str());
        return 5;
    }
    return 0;
}

// `at` is the index of the recording in argv and at + 1 that of the CSV; the caller has checked
// that both exist. Key and value pairs follow: with "--export-csv run.h5 out.csv --from 1 --to 2",
// `at` is 2 and the loop visits 4 and 6. Unknown keys are skipped with their value, as is a last
// key without one.
int exportCsv(int argc, char **argv, int at)
{
    recorder::CsvOptions options;
    for (int i = at + 2; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const double value = std::atof(argv[i + 1]);
        if (key == "--from")
            options.fromSeconds = value;
        else if (key == "--to")
            options.toSeconds = value;
        else if (key == "--interval")
            options.intervalSeconds = value;
    }
    const recorder::CsvResult result = recorder::exportCsv(argv[at], argv[at + 1], options);
    if (!result.ok)
        std::fprintf(stderr, "%s\n", result.error.c_str());
    return result.ok ? 0 : 6;
}

} // namespace

int main(int argc, char **argv)
{
    std::string path, preset = "31k";
    double seconds = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The export takes over the rest of the command line, and options before it have no
        // effect. With fewer than two operands it falls through to one of the returns of 2.
        if (arg == "--export-csv" && i + 2 < argc)
            return exportCsv(argc, argv, i + 1);
        if (i + 1 >= argc)
            return 2;
        if (arg == "--record")
            path = argv[++i];
        else if (arg == "--seconds")
            seconds = std::atof(argv[++i]);
        else if (arg == "--preset")
            preset = argv[++i];
        else
            return 2;
    }
    return path.empty() ? 2 : record(path, seconds, presetNamed(preset));
}
