/*
 * Takes the process's CPU time from getrusage, and its threads' CPU time and its memory from
 * /proc/self. CPU figures are running totals, so a span is the difference of two calls. No state
 * is kept between calls.
 */
#include "process_stats.h"

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::map<std::string, double> threadCpuSeconds()
{
    std::map<std::string, double> out;
    const double tick = 1.0 / double(sysconf(_SC_CLK_TCK));
    std::error_code error;
    // An unreadable directory gives an empty map, since the error overload does not throw on
    // opening.
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream statFile(task.path() / "stat");
        const std::string stat{std::istreambuf_iterator<char>(statFile), {}};
        // The name is in parentheses and may hold spaces; utime and stime are the 12th and
        // 13th fields after it.
        const auto open = stat.find('('), close = stat.rfind(')');
        // A thread that ends between the listing and the read leaves stat empty and is skipped.
        if (open == std::string::npos || close == std::string::npos)
            continue;
        // Counting from the last parenthesis keeps a name such as "a) b" from shifting the fields.
        std::istringstream after(stat.substr(close + 1));
        std::string field;
        for (int i = 0; i < 11; ++i)
            after >> field;
        double utime = 0, stime = 0;
        if (after >> utime >> stime)
            out[stat.substr(open + 1, close - open - 1)] += (utime + stime) * tick;
    }
    return out;
}

namespace {

// A field of /proc/self/status given in KiB; 0 when missing.
std::int64_t statusKiB(const std::string &field)
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        // The key is read with its colon, so field must carry it too, as in "VmRSS:".
        if (key == field) {
            std::int64_t kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

} // namespace

std::int64_t peakResidentKiB()
{
    return statusKiB("VmHWM:");
}

std::int64_t residentKiB()
{
    return statusKiB("VmRSS:");
}
