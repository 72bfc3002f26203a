#include "process_stats.h"

#include <sys/resource.h>

#include <fstream>
#include <string>

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

namespace {

// A field of /proc/self/status given in KiB; 0 when missing.
std::int64_t statusKiB(const std::string &field)
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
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
