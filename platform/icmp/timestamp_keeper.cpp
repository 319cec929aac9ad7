#include "platform/icmp/timestamp_keeper.h"

#include <sys/socket.h>
#include <unistd.h>

#include <initializer_list>

namespace platform::icmp {

TimestampKeeper::TimestampKeeper() {
  for (const int family : {AF_INET, AF_INET6}) {
    fd_ = socket(family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ >= 0) break;
  }
  const int on = 1;
  // Without it (no socket to be had) answers are timed when they are read.
  if (fd_ >= 0) setsockopt(fd_, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
}

TimestampKeeper::~TimestampKeeper() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace platform::icmp
