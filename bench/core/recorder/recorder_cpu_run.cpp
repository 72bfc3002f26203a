// What recording costs a run at the converter's limit: the acquisition core reads the real
// stand-in library at 16 channels x 31250 Hz (500,000 samples/s), once without and once with
// the recorder, and reports CPU per wall second of the whole process and the reads dropped.
//   recorder_cpu_run [seconds=20] [file=/tmp/recorder_cpu_run.h5] [scans_per_read=6250]
#include "acquisition_run.h"
#include "load_report.h"
#include "perf_counter.h"
#include "recorder.h"
#include "summary_builder.h"
#include "vortaq_loader.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// User plus system time over all the process's threads, so work done off the reading thread counts
// too, and the sum can exceed the wall time.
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
    // Empty for a run without the recorder.
    std::optional<recorder::RecorderStatus> recording;
};

// Makes one measured run, with the recorder only if `path` is not null. It ends the process
// itself, with status 2 without a device library and 1 if the run does not start, so a returned
// Outcome always comes from a run that started.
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
    // Both clocks start after the library is loaded and the recorder constructed, so neither is
    // charged to the run.
    const double cpuBefore = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    if (!acquisition::AcquisitionRun::isStarted(run.start(settings))) {
        std::fprintf(stderr, "the run did not start\n");
        std::exit(1);
    }
    // The time is checked only between reads, so a run can last longer than asked; the report
    // therefore divides by the measured wall time.
    while (run.secondsSinceStart() < seconds)
        run.read();
    run.end();
    Outcome outcome;
    if (rec) {
        // Waited for before the clocks are read, so that writing still outstanding after end()
        // counts as part of the recording's cost.
        rec->waitFinished();
        outcome.recording = rec->status();
    }
    outcome.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    outcome.cpu = cpuSeconds() - cpuBefore;
    outcome.scans = run.health().scans;
    outcome.overruns = run.health().overruns;
    return outcome;
}

// The summary's share of the file: the storage of its levels over the file's size.
void reportSummarySize(const std::string &path)
{
    // The recorder must have finished with the file, which runFor sees to by waiting for it.
    const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
    hsize_t fileBytes = 0, summaryBytes = 0;
    H5Fget_filesize(file, &fileBytes);
    for (int level = 1; level <= recorder::layout::kSummaryLevelCount; ++level) {
        const hid_t set =
            H5Dopen2(file, recorder::layout::summaryLevelName(level).c_str(), H5P_DEFAULT);
        // The space allocated in the file for the level's data, after any compression, not the
        // size of its elements in memory.
        summaryBytes += H5Dget_storage_size(set);
        H5Dclose(set);
    }
    H5Fclose(file);
    // Two shares: a 2 MB summary in a 102 MB file is 1.96 % of the whole and 2.00 % of the other
    // 100 MB.
    std::printf(
        "summary   %.2f MB of the file's %.1f MB = %.2f %% (%.2f %% of the file without it)\n",
        summaryBytes / 1e6, fileBytes / 1e6, 100.0 * summaryBytes / fileBytes,
        100.0 * summaryBytes / double(fileBytes - summaryBytes));
}

// The summary's CPU: the same scans through the summary builder alone, as the writer feeds it.
double summaryCpuSeconds(std::uint64_t scans, int perRead)
{
    recorder::SummaryBuilder builder(16);
    std::vector<float> read(std::size_t(perRead) * 16);
    // Spreads the values over the converter's range so that neighbours differ widely: i = 0 gives
    // -10 V, i = 1 about -7.58 V, and none reaches +10 V.
    for (std::size_t i = 0; i < read.size(); ++i)
        read[i] = float(int(i * 7919 % 65536) - 32768) * (20.0f / 65536.0f);
    const double before = cpuSeconds();
    // A remainder is fed as a full read: 10 scans in reads of 4 feed 12. perRead must be above 0,
    // or `first` would never advance.
    for (std::uint64_t first = 0; first < scans; first += std::uint64_t(perRead)) {
        builder.add(first, read, std::uint64_t(perRead));
        // Nothing here writes the completed entries out, so they are dropped after each read.
        builder.clearCompleted();
    }
    return cpuSeconds() - before;
}

// 100 % means one core fully busy: 3 s of CPU in 20 s of wall time is 15 %.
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

// Runs without the recorder first, as the baseline, then with it, and takes the difference as the
// recorder's cost.
int main(int argc, char **argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20;
    const std::string path = argc > 2 ? argv[2] : "/tmp/recorder_cpu_run.h5";
    const int perRead = argc > 3 ? std::atoi(argv[3]) : 6250;
    const Outcome plain = runFor(seconds, perRead, nullptr);
    report("plain", plain);
    const Outcome recording = runFor(seconds, perRead, &path);
    report("recording", recording);
    // Rates are subtracted, not totals, because the two wall times differ: 3 s in 20 s against 2 s
    // in 20 s is 0.15 - 0.10, printed as 5 %.
    const double recordingCost = recording.cpu / recording.wall - plain.cpu / plain.wall;
    std::printf("recording costs %.2f %% of one core more\n", 100 * recordingCost);
    if (recording.recording) {
        // Fed as many scans as were written, so that scans the recorder dropped are not charged to
        // the summary.
        const double summary = summaryCpuSeconds(recording.recording->scansWritten, perRead);
        std::printf(
            "summary   %.3f s CPU for the %llu scans alone = %.2f %% of one core, %.1f %% of "
            "what recording costs\n",
            summary, static_cast<unsigned long long>(recording.recording->scansWritten),
            100 * summary / recording.wall, 100 * (summary / recording.wall) / recordingCost);
        reportSummarySize(path);
    }
    // Removed only after reportSummarySize has read it, and also when the path came from the
    // command line.
    std::filesystem::remove(path);
    // Dropped reads decide the exit status; overruns are only printed.
    return recording.recording && recording.recording->droppedReads == 0 ? 0 : 1;
}
