#pragma once

#include <cstdint>

// CPU time of the whole process (all threads, user and system) in seconds.
double processCpuSeconds();

// Peak resident memory of the process so far (VmHWM), in KiB; 0 when unknown.
std::int64_t peakResidentKiB();

// Resident memory of the process now (VmRSS), in KiB; 0 when unknown.
std::int64_t residentKiB();
