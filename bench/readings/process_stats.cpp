/*
 * Reports the CPU time of the whole process and its peak resident memory, both read from the
 * system.
 */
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

std::int64_t peakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            std::int64_t kib = 0;
            status >> kib;
            return kib;
        }
        // Skips the rest of the line, so the next word read is a key again.
        status.ignore(4096, '\n');
    }
    return 0;
}
