#include "platform/icmp/message_reader.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>

#include <cerrno>
#include <cstring>

namespace platform::icmp {

// A whole IP datagram fits, so nothing arrives cut short.
MessageReader::MessageReader() : data_(65536), control_(512) {}

MessageReader::Status MessageReader::Read(const IcmpSocket& socket, bool error_queue) {
  sockaddr_storage from{};
  iovec iov{data_.data(), data_.size()};
  msghdr msg{};
  msg.msg_name = &from;
  msg.msg_namelen = sizeof from;
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  msg.msg_control = control_.data();
  msg.msg_controllen = control_.size();

  const ssize_t n = recvmsg(socket.fd(), &msg, MSG_DONTWAIT | (error_queue ? MSG_ERRQUEUE : 0));
  if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? Status::Empty : Status::Failed;
  read_at_ = ReadClocks();

  message_ = Received{};
  message_.bytes = std::span<const std::uint8_t>(data_.data(), static_cast<std::size_t>(n));
  message_.kind = socket.kind();
  message_.family = socket.family();
  message_.from = IpAddress::FromSockaddr(reinterpret_cast<const sockaddr*>(&from), msg.msg_namelen);

  kernel_stamp_.reset();
  const int err_level = socket.family() == Family::V4 ? IPPROTO_IP : IPPROTO_IPV6;
  const int err_type = socket.family() == Family::V4 ? IP_RECVERR : IPV6_RECVERR;
  // Without truncation the kernel's cmsg lengths lie within control_.
  if (!(msg.msg_flags & MSG_CTRUNC)) {
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
      if (c->cmsg_len < CMSG_LEN(0)) continue;
      const std::size_t len = c->cmsg_len - CMSG_LEN(0);
      if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS && len >= sizeof(timespec)) {
        timespec ts;
        std::memcpy(&ts, CMSG_DATA(c), sizeof ts);
        kernel_stamp_ = std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
      } else if (error_queue && c->cmsg_level == err_level && c->cmsg_type == err_type &&
                 !message_.extended_error) {
        message_.extended_error =
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(CMSG_DATA(c)), len);
      }
    }
  }
  // An error-queue message we cannot read as an error is nothing to us:
  // hand the parser an empty extension so it says so.
  if (error_queue && !message_.extended_error) message_.extended_error = std::span<const std::uint8_t>();
  return Status::Got;
}

}  // namespace platform::icmp
