/*
 * Reads both clocks back to back and moves the kernel's wall-clock receive stamp onto the steady
 * clock.
 */
#include "platform/icmp/arrival_time.h"

#include <time.h>

namespace platform::icmp {

ClockPair ReadClocks() {
  ClockPair c;
  timespec wall{};
  c.steady = std::chrono::steady_clock::now();
  clock_gettime(CLOCK_REALTIME, &wall);
  c.wall = std::chrono::seconds(wall.tv_sec) + std::chrono::nanoseconds(wall.tv_nsec);
  return c;
}

std::chrono::steady_clock::time_point ArrivalTime(std::optional<std::chrono::nanoseconds> kernel_stamp,
                                                  const ClockPair& sent, const ClockPair& read) {
  if (!kernel_stamp) return read.steady;
  // If read.wall is 3 ms after the stamp, the arrival is 3 ms before read.steady.
  const auto at = read.steady - std::chrono::duration_cast<std::chrono::steady_clock::duration>(read.wall - *kernel_stamp);
  if (at < sent.steady || at > read.steady) return read.steady;
  return at;
}

}  // namespace platform::icmp
