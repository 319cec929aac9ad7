// Keeps the kernel's receive time stamps switched on while it lives.
// Linux stamps incoming packets only while some socket of the system asks
// for stamps, and it switches that on and off in deferred work: a socket
// that asks for them, sends at once and is closed after one answer (as each
// probe's socket is) can see its answer stamped only when it is read, so
// the time spent waiting to be read counts again. One socket that asks for
// stamps and lives as long as the echo client keeps them on for every probe.
#pragma once

namespace platform::icmp {

class TimestampKeeper {
 public:
  TimestampKeeper();
  ~TimestampKeeper();
  TimestampKeeper(const TimestampKeeper&) = delete;
  TimestampKeeper& operator=(const TimestampKeeper&) = delete;

 private:
  int fd_ = -1;  // an unbound UDP socket; it never sends or receives
};

}  // namespace platform::icmp
