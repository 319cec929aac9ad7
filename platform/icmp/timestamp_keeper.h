// Keeps the kernel's receive time stamps switched on while it lives.
// Linux stamps incoming packets only while some socket of the system asks
// for stamps, and it switches that on and off in deferred work: a socket
// that asks for them, sends at once and is closed after one answer (as each
// probe's socket is) can see its answer stamped only when it is read, so
// the time spent waiting to be read counts again. One socket that asks for
// stamps and lives as long as the echo client keeps them on for every probe.
#pragma once

#include <chrono>

namespace platform::icmp {

class TimestampKeeper {
 public:
  // Asks for stamps, then waits until they are on, at most `wait` (a busy
  // machine can take a while to run the deferred work). Where loopback
  // cannot be used to tell, it does not wait.
  explicit TimestampKeeper(std::chrono::milliseconds wait = std::chrono::milliseconds(200));
  ~TimestampKeeper();
  TimestampKeeper(const TimestampKeeper&) = delete;
  TimestampKeeper& operator=(const TimestampKeeper&) = delete;

  // Whether stamps were seen on when the constructor returned.
  bool on() const { return on_; }

 private:
  // One datagram to itself over loopback: 1 stamps on, 0 off, -1 cannot tell.
  int StampsOn() const;

  int fd_ = -1;  // a UDP socket on 127.0.0.1 that only ever talks to itself
  bool on_ = false;
};

}  // namespace platform::icmp
