// What the benchmark reads about its own process: CPU time and resident
// memory, from getrusage and /proc/self/status.
#pragma once

#include <cstdint>

namespace bench {

struct CpuTimes {
  double user = 0;    // seconds
  double system = 0;  // seconds
};

// CPU time of every thread of this process so far.
CpuTimes ProcessCpu();

// Current and peak resident set, in KiB (VmRSS, VmHWM); -1 when unreadable.
std::int64_t ResidentKiB();
std::int64_t PeakResidentKiB();

// Starts a new peak: VmHWM drops to the current resident set, so a later
// PeakResidentKiB() covers only what came after. False when the kernel
// refused (then the peak still counts from the process's start).
bool ResetPeakResident();

// Monotonic clock in microseconds, for the tick records.
std::int64_t NowMicros();

}  // namespace bench
