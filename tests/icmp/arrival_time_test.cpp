// When an answer arrived, from the kernel's wall-clock stamp: pure
// arithmetic on made-up clock readings, steps of the wall clock included.
#include "platform/icmp/arrival_time.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;
using platform::icmp::ArrivalTime;
using platform::icmp::ClockPair;

// Steady clock at 1000 s; the wall clock is ahead of it by `offset`.
ClockPair At(milliseconds steady, nanoseconds offset) {
  ClockPair c;
  c.steady = steady_clock::time_point(seconds(1000) + steady);
  c.wall = duration_cast<nanoseconds>(c.steady.time_since_epoch()) + offset;
  return c;
}

TEST(ArrivalTime, KernelStampOnTheSteadyClockWhateverTheWallClockDid) {
  const nanoseconds before = hours(24 * 365 * 50);  // wall clock at send
  const struct {
    const char* what;
    nanoseconds offset_at_read;  // wall clock ahead of steady when the packet was read
    milliseconds stamp_age;      // how long before the read the kernel stamped it
    milliseconds want;           // arrival after the send
  } rows[] = {
      {"no step", before, milliseconds(3), milliseconds(17)},
      {"stamped as it was read", before, milliseconds(0), milliseconds(20)},
      {"stamped right at the send", before, milliseconds(20), milliseconds(0)},
      {"wall clock stepped forward an hour after the send", before + hours(1), milliseconds(3), milliseconds(17)},
      {"wall clock stepped back an hour after the send", before - hours(1), milliseconds(3), milliseconds(17)},
      {"wall clock stepped back past the send", before - milliseconds(50), milliseconds(3), milliseconds(17)},
  };
  const ClockPair sent = At(milliseconds(0), before);
  for (const auto& r : rows) {
    const ClockPair read = At(milliseconds(20), r.offset_at_read);
    const nanoseconds stamp = read.wall - r.stamp_age;
    EXPECT_EQ(ArrivalTime(stamp, sent, read) - sent.steady, r.want) << r.what;
  }
}

// A stamp outside [send, read] can only come from a step of the wall clock
// between the stamp and the read: the read time counts, never a negative
// or later time.
TEST(ArrivalTime, ImpossibleStampsGiveTheReadTime) {
  const nanoseconds offset = hours(1);
  const ClockPair sent = At(milliseconds(0), offset);
  const ClockPair read = At(milliseconds(20), offset);
  const struct {
    const char* what;
    nanoseconds stamp;
  } rows[] = {
      {"before the send (a forward step after the stamp)", sent.wall - milliseconds(1)},
      {"long before the send", sent.wall - hours(2)},
      {"after the read (a backward step after the stamp)", read.wall + milliseconds(1)},
      {"the epoch", nanoseconds(0)},
  };
  for (const auto& r : rows) EXPECT_EQ(ArrivalTime(r.stamp, sent, read), read.steady) << r.what;
  EXPECT_EQ(ArrivalTime(std::nullopt, sent, read), read.steady) << "no stamp";
}

}  // namespace
