// What looking at a recording costs: makes recordings of 16 channels x 31250 Hz (1 minute and
// 1 hour by default) through the recorder's writer, evicts them from the page cache, and
// measures in a fresh process each: open to the first whole view (1920 columns of every
// channel), the data of new zooms, span statistics (the whole, ragged spans), and the
// process's peak memory. Every measurement starts with the file out of the page cache. Removes the
// recordings at the end.
//   recording_view_bench [--folder DIR] [--minutes M]... [--layout-1 yes]
//     (default: --minutes 1 --minutes 60; with --layout-1 yes each is then measured again as a
//     version 1 recording, whose summary the view builds when it opens it)
//   recording_view_bench --view FILE                        (one measurement, used by the above)
#include "recording_view.h"
#include "recording_writer.h"

#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <spawn.h>
#include <string>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr int kChannels = 16;
constexpr double kRate = 31250;
constexpr std::uint32_t kPerRead = 6250;
constexpr int kColumns = 1920;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// A wave per channel with a spike now and then, quantised as the converter's samples.
void fill(std::vector<double> &samples, std::uint64_t firstScan)
{
    constexpr double step = 20.0 / 65536.0;
    for (std::uint32_t s = 0; s < kPerRead; ++s) {
        const std::uint64_t scan = firstScan + s;
        const double phase = double(scan % 31250) / 31250.0 * 6.283185307179586;
        for (int c = 0; c < kChannels; ++c) {
            double v = (c + 1) * 0.5 * std::sin(phase * (c + 1));
            if ((scan + std::uint64_t(c) * 7919) % 1'000'003 == 0)
                v = 9.5;
            samples[s * kChannels + std::size_t(c)] = std::round(v / step) * step;
        }
    }
}

bool makeRecording(const std::string &path, double minutes)
{
    acquisition::RunStart start;
    start.settings = {kRate, std::int32_t(kPerRead), kChannels, 0, 0};
    start.realRateHz = kRate;
    start.wallClock = std::chrono::system_clock::now();
    recorder::RecordingWriter writer;
    if (!writer.create(path, start, {"bench", "bench"})) {
        std::fprintf(stderr, "%s\n", writer.file().error().c_str());
        return false;
    }
    const auto scans = std::uint64_t(minutes * 60 * kRate);
    recorder::QueuedRead read;
    read.samples.resize(std::size_t(kPerRead) * kChannels);
    for (std::uint64_t first = 0; first < scans; first += kPerRead) {
        read.firstScan = first;
        // A gap of one read every 100 reads, as an overrun would leave.
        if (first / kPerRead % 100 == 99)
            continue;
        if (first / kPerRead % 100 == 0 && first > 0)
            read.gaps = {{first - kPerRead, kPerRead, 0, double(first) / kRate,
                          recorder::layout::GapCause::Overrun, 1}};
        read.scans = kPerRead;
        read.seconds = double(first) / kRate;
        fill(read.samples, first);
        writer.add(read);
        read.gaps.clear();
        if (!writer.write(first / kPerRead % 5 == 0)) {
            std::fprintf(stderr, "%s\n", writer.file().error().c_str());
            return false;
        }
    }
    if (!writer.write(true) || !writer.close())
        return false;
    // Cold for the view: the pages leave the cache.
    const int fd = ::open(path.c_str(), O_RDONLY);
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
    return true;
}

// Takes the file's pages out of the cache: every measurement reads from the disk.
void evict(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

long maxRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int view(const std::string &path)
{
    std::vector<int> all(kChannels);
    for (int c = 0; c < kChannels; ++c)
        all[std::size_t(c)] = c;
    recorder::RecordingView v;
    auto t = Clock::now();
    if (!v.open(path)) {
        std::fprintf(stderr, "%s\n", v.error().c_str());
        return 1;
    }
    const recorder::ViewColumns whole = v.columns(all, v.firstScan(), v.endScan(), kColumns);
    const double open = msSince(t);
    if (whole.perChannel.size() != all.size())
        return 1;
    std::mt19937_64 random(7);
    const std::uint64_t length = v.length();
    double zoomMax = 0, zoomSum = 0;
    int zooms = 0;
    std::string perSpan;
    // Spans from the whole down to single samples, at random places.
    for (double span = double(length); span >= 100; span /= 3.7) {
        double spanMax = 0;
        std::uint64_t entryScans = 0;
        for (int k = 0; k < 5; ++k) {
            const auto s = std::uint64_t(span);
            const std::uint64_t first = v.firstScan() + random() % (length - s + 1);
            evict(path);
            t = Clock::now();
            const recorder::ViewColumns c = v.columns(all, first, first + s, kColumns);
            const double ms = msSince(t);
            if (c.perChannel.size() != all.size())
                return 1;
            zoomMax = std::max(zoomMax, ms);
            spanMax = std::max(spanMax, ms);
            entryScans = c.entryScans;
            zoomSum += ms;
            ++zooms;
        }
        char line[96];
        std::snprintf(line, sizeof line, " %.3g:%llu:%.1f", span,
                      static_cast<unsigned long long>(entryScans), spanMax);
        perSpan += line;
    }
    // Panning, as a drag does: steps of a twentieth of the view, the file warm.
    double panMax = 0;
    for (const double fraction : {1.0 / 8, 1.0 / 300, 1.0 / 20000}) {
        const auto s = std::max<std::uint64_t>(std::uint64_t(double(length) * fraction), 100);
        std::uint64_t first = v.firstScan() + random() % (length - s + 1);
        for (int k = 0; k < 20 && first + s <= v.endScan(); ++k, first += s / 20) {
            t = Clock::now();
            const recorder::ViewColumns c = v.columns(all, first, first + s, kColumns);
            panMax = std::max(panMax, msSince(t));
            if (c.perChannel.size() != all.size())
                return 1;
        }
    }
    double statMax = 0, statWhole = 0;
    evict(path);
    t = Clock::now();
    const auto w = v.spanStatistics(v.firstScan(), v.endScan());
    statWhole = msSince(t);
    if (w.size() != kChannels || w[0].count != v.recordedScans())
        return 1;
    for (int k = 0; k < 40; ++k) {
        const std::uint64_t a = v.firstScan() + random() % length;
        const std::uint64_t b = a + 1 + random() % (v.endScan() - a);
        evict(path);
        t = Clock::now();
        const auto s = v.spanStatistics(a, b);
        statMax = std::max(statMax, msSince(t));
        if (s.size() != kChannels)
            return 1;
    }
    std::printf("  open to whole view %.1f ms; new zoom max %.1f ms (mean %.1f ms over %d); "
                "statistics whole %.1f ms, max %.1f ms over 40 ragged spans; max RSS %.1f MB\n",
                open, zoomMax, zoomSum / zooms, zooms, statWhole, statMax, maxRssKb() / 1024.0);
    std::printf("  warm pans (60 steps at three zooms): max %.1f ms\n", panMax);
    // Each span's worst: scans, scans per entry used, ms.
    std::printf("  zooms (span:entry scans:max ms):%s\n", perSpan.c_str());
    return 0;
}

// The same recording as layout 1 would hold it: no summary, which the view then builds.
bool dropSummary(const std::string &path)
{
    const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
    const std::int32_t one = 1;
    const hid_t version = H5Aopen(file, recorder::layout::kLayoutVersionAttr, H5P_DEFAULT);
    const bool ok = H5Ldelete(file, recorder::layout::kSummary, H5P_DEFAULT) >= 0 &&
                    H5Awrite(version, H5T_NATIVE_INT32, &one) >= 0;
    H5Aclose(version);
    return H5Fclose(file) >= 0 && ok;
}

// Opening a version 1 recording: its summary built from every scan.
int openVersion1(const std::string &path)
{
    recorder::RecordingView v;
    const auto t = Clock::now();
    if (!v.open(path)) {
        std::fprintf(stderr, "%s\n", v.error().c_str());
        return 1;
    }
    std::printf("  as layout 1: open, building the summary, %.1f s; max RSS %.1f MB\n",
                msSince(t) / 1000, maxRssKb() / 1024.0);
    return 0;
}

int viewInChild(const char *self, const char *mode, const std::string &path)
{
    const char *argv[] = {self, mode, path.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, self, nullptr, nullptr, const_cast<char **>(argv), environ) != 0)
        return 1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::string(argv[1]) == "--view")
        return view(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--open-v1")
        return openVersion1(argv[2]);
    bool version1 = false;
    std::string folder = std::filesystem::temp_directory_path().string();
    std::vector<double> minutes;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--folder")
            folder = argv[i + 1];
        else if (std::string(argv[i]) == "--minutes")
            minutes.push_back(std::atof(argv[i + 1]));
        else if (std::string(argv[i]) == "--layout-1")
            version1 = std::string(argv[i + 1]) == "yes";
    }
    if (minutes.empty())
        minutes = {1, 60};
    int failures = 0;
    for (const double m : minutes) {
        const std::string path =
            folder + "/recording_view_bench-" + std::to_string(::getpid()) + ".h5";
        // 4 bytes a sample and the summary's 7 %, with room to spare.
        const double needed = m * 60 * kRate * kChannels * 4 * 1.2;
        struct statvfs fs {};
        if (statvfs(folder.c_str(), &fs) != 0 || double(fs.f_bavail) * fs.f_frsize < needed) {
            std::printf("%g min: skipped, %s has less than %.1f GB free\n", m, folder.c_str(),
                        needed / 1e9);
            continue;
        }
        const auto t = Clock::now();
        if (!makeRecording(path, m)) {
            std::filesystem::remove(path);
            return 1;
        }
        std::printf("%g min x 16 channels x 31250 Hz: %.2f GB, written in %.1f s\n", m,
                    double(std::filesystem::file_size(path)) / 1e9, msSince(t) / 1000);
        std::fflush(stdout);
        failures += viewInChild(argv[0], "--view", path) != 0;
        if (version1) {
            failures += !dropSummary(path);
            evict(path);
            failures += viewInChild(argv[0], "--open-v1", path) != 0;
        }
        std::filesystem::remove(path);
    }
    return failures == 0 ? 0 : 1;
}
