// When an answer arrived, on the steady clock, from the kernel's receive
// time stamp. The kernel stamps a packet (SO_TIMESTAMPNS) when it comes in,
// so the time a busy thread needs to wake up and read it, and the packets
// read before it, do not count in its round trip. The stamp is on the wall
// clock (CLOCK_REALTIME), which can be stepped at any moment; round trips
// are measured on the steady clock, which cannot.
#pragma once

#include <chrono>
#include <optional>

namespace platform::icmp {

// Both clocks, read one right after the other.
struct ClockPair {
  std::chrono::steady_clock::time_point steady;
  std::chrono::nanoseconds wall{0};  // CLOCK_REALTIME since the epoch
};

ClockPair ReadClocks();

// The kernel's stamp (wall clock) moved onto the steady clock by the two
// clocks' offset read just after the packet was read, so a step of the
// wall clock between sending and receiving changes nothing. A stamp that
// lands before the request was sent or after the packet was read can only
// come from a step between the stamp and that read: then, as without a
// stamp, the time it was read.
std::chrono::steady_clock::time_point ArrivalTime(std::optional<std::chrono::nanoseconds> kernel_stamp,
                                                  const ClockPair& sent, const ClockPair& read);

}  // namespace platform::icmp
