// What recording costs a run at the converter's limit: the acquisition core reads the real
// stand-in library at 16 channels x 31250 Hz (500,000 samples/s), once without and once with
// the recorder, and reports CPU per wall second of the whole process and the reads dropped.
//   recorder_cpu_run [seconds=20] [file=/tmp/recorder_cpu_run.h5] [scans_per_read=6250]
#include "acquisition_run.h"
#include "perf_counter.h"
#include "recorder.h"
#include "load_report.h"
#include "vortaq_loader.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Outcome {
    double wall = 0;
    double cpu = 0;
    std::uint64_t scans = 0;
    std::uint64_t overruns = 0;
    std::optional<recorder::RecorderStatus> recording;
};

Outcome runFor(double seconds, int scansPerRead, const std::string *path)
{
    const device::VortaqLoad load = device::loadVortaq();
    if (!load.ok()) {
        std::fprintf(stderr, "recorder_cpu_run: %s\n", device::loadFailureText(load).c_str());
        std::exit(2);
    }
    device::VortaqLibrary &library = *load.library;
    SteadyCounter counter;
    acquisition::AcquisitionRun run(library, counter);
    run.setRampChannel(2);
    std::optional<recorder::Recorder> rec;
    if (path) {
        rec.emplace(recorder::RecorderOptions{.path = *path, .info = {load.file, "bench"}});
        run.addListener(*rec);
    }
    const acquisition::RunSettings settings{31250, scansPerRead, 16, 0, 0};
    const double cpuBefore = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    if (!acquisition::AcquisitionRun::isStarted(run.start(settings))) {
        std::fprintf(stderr, "the run did not start\n");
        std::exit(1);
    }
    while (run.secondsSinceStart() < seconds)
        run.read();
    run.end();
    Outcome outcome;
    if (rec) {
        rec->waitFinished();
        outcome.recording = rec->status();
    }
    outcome.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    outcome.cpu = cpuSeconds() - cpuBefore;
    outcome.scans = run.health().scans;
    outcome.overruns = run.health().overruns;
    return outcome;
}

void report(const char *name, const Outcome &o)
{
    std::printf("%-9s wall %.2f s, CPU %.3f s = %.2f %% of one core, %llu scans, %llu overruns\n",
                name, o.wall, o.cpu, 100 * o.cpu / o.wall, static_cast<unsigned long long>(o.scans),
                static_cast<unsigned long long>(o.overruns));
    if (o.recording) {
        const recorder::RecorderStatus &s = *o.recording;
        std::printf("          recorded %llu scans, %.1f MB, dropped reads %llu, gaps %llu%s%s\n",
                    static_cast<unsigned long long>(s.scansWritten), s.bytesWritten / 1e6,
                    static_cast<unsigned long long>(s.droppedReads),
                    static_cast<unsigned long long>(s.gaps), s.error.empty() ? "" : ", ",
                    s.error.c_str());
    }
}

} // namespace

int main(int argc, char **argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20;
    const std::string path = argc > 2 ? argv[2] : "/tmp/recorder_cpu_run.h5";
    const int perRead = argc > 3 ? std::atoi(argv[3]) : 6250;
    const Outcome plain = runFor(seconds, perRead, nullptr);
    report("plain", plain);
    const Outcome recording = runFor(seconds, perRead, &path);
    report("recording", recording);
    std::printf("recording costs %.2f %% of one core more\n",
                100 * (recording.cpu / recording.wall - plain.cpu / plain.wall));
    std::filesystem::remove(path);
    return recording.recording && recording.recording->droppedReads == 0 ? 0 : 1;
}
