/*
 * Measures this process for the benchmark: CPU time through getrusage, resident memory read from
 * /proc/self/status, a peak reset through /proc/self/clear_refs, and a steady-clock count in
 * microseconds, with no state kept between calls.
 */
#include "bench/driver/process_stats.h"

#include <sys/resource.h>

#include <chrono>
#include <fstream>
#include <string>

namespace bench {
namespace {

double Seconds(const timeval& tv) { return tv.tv_sec + tv.tv_usec / 1e6; }

std::int64_t StatusField(const char* name) {
  std::ifstream in("/proc/self/status");
  std::string key;
  while (in >> key) {
    if (key == name) {
      std::int64_t kib = -1;
      in >> kib;
      return kib;
    }
    // Skips the rest of this line (the value and its "kB" unit) so that the next word read is the
    // next line's key.
    in.ignore(1 << 16, '\n');
  }
  return -1;
}

}  // namespace

CpuTimes ProcessCpu() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return {Seconds(ru.ru_utime), Seconds(ru.ru_stime)};
}

std::int64_t ResidentKiB() { return StatusField("VmRSS:"); }
std::int64_t PeakResidentKiB() { return StatusField("VmHWM:"); }

bool ResetPeakResident() {
  // "5" resets the peak resident set size (see proc(5), clear_refs).
  std::ofstream out("/proc/self/clear_refs");
  out << "5\n";
  out.flush();
  return static_cast<bool>(out);
}

std::int64_t NowMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace bench
