#include "platform/icmp/message_reader.h"

#include <netinet/in.h>
#include <sys/socket.h>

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
  arrival_ = std::chrono::steady_clock::now();

  message_ = Received{};
  message_.bytes = std::span<const std::uint8_t>(data_.data(), static_cast<std::size_t>(n));
  message_.kind = socket.kind();
  message_.family = socket.family();
  message_.from = IpAddress::FromSockaddr(reinterpret_cast<const sockaddr*>(&from), msg.msg_namelen);

  if (error_queue) {
    const int level = socket.family() == Family::V4 ? IPPROTO_IP : IPPROTO_IPV6;
    const int type = socket.family() == Family::V4 ? IP_RECVERR : IPV6_RECVERR;
    // Without truncation the kernel's cmsg lengths lie within control_.
    if (!(msg.msg_flags & MSG_CTRUNC)) {
      for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
        if (c->cmsg_level != level || c->cmsg_type != type || c->cmsg_len < CMSG_LEN(0)) continue;
        message_.extended_error = std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t*>(CMSG_DATA(c)), c->cmsg_len - CMSG_LEN(0));
        break;
      }
    }
    // An error-queue message we cannot read as an error is nothing to us:
    // hand the parser an empty extension so it says so.
    if (!message_.extended_error) message_.extended_error = std::span<const std::uint8_t>();
  }
  return Status::Got;
}

}  // namespace platform::icmp
