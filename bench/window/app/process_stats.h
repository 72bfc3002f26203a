#pragma once

#include <cstdint>
#include <map>
#include <string>

// CPU time of the whole process (all threads, user and system) in seconds.
double processCpuSeconds();

// CPU time of each thread of the process now (user and system, at the kernel's clock tick), in
// seconds, by the thread's name; threads of one name summed.
std::map<std::string, double> threadCpuSeconds();

// Peak resident memory of the process so far (VmHWM), in KiB; 0 when unknown.
std::int64_t peakResidentKiB();

// Resident memory of the process now (VmRSS), in KiB; 0 when unknown.
std::int64_t residentKiB();
