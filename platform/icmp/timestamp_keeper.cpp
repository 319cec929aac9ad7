#include "platform/icmp/timestamp_keeper.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <thread>

namespace platform::icmp {
namespace {

std::chrono::nanoseconds WallNow() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

}  // namespace

TimestampKeeper::TimestampKeeper(std::chrono::milliseconds wait) {
  fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd_ < 0) return;  // answers are then timed when they are read
  const int on = 1;
  sockaddr_in self{};
  self.sin_family = AF_INET;
  self.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (setsockopt(fd_, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on) != 0 ||
      bind(fd_, reinterpret_cast<const sockaddr*>(&self), sizeof self) != 0)
    return;
  const auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const int state = StampsOn();
    on_ = state == 1;
    if (state != 0 || std::chrono::steady_clock::now() >= until) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TimestampKeeper::~TimestampKeeper() {
  if (fd_ >= 0) close(fd_);
}

// Over loopback the datagram is delivered, and stamped when stamps are on,
// before sendto() returns. A stamp from before the clock read after it
// was put on as it came in; a later one was put on by recvmsg() itself,
// which stamps what came in unstamped: stamps were still off.
int TimestampKeeper::StampsOn() const {
  sockaddr_in self{};
  socklen_t len = sizeof self;
  if (getsockname(fd_, reinterpret_cast<sockaddr*>(&self), &len) != 0) return -1;
  const char byte = 0;
  if (sendto(fd_, &byte, 1, 0, reinterpret_cast<const sockaddr*>(&self), len) != 1) return -1;
  const std::chrono::nanoseconds sent = WallNow();
  char data;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
  iovec iov{&data, 1};
  msghdr msg{};
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  msg.msg_control = control;
  msg.msg_controllen = sizeof control;
  // Delivery may have been left to a kernel thread: wait for it a little.
  for (int tries = 0; recvmsg(fd_, &msg, MSG_DONTWAIT) != 1; ++tries) {
    if (tries == 100) return -1;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_TIMESTAMPNS) continue;
    timespec ts;
    std::memcpy(&ts, CMSG_DATA(c), sizeof ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec) < sent ? 1 : 0;
  }
  return -1;
}

}  // namespace platform::icmp
