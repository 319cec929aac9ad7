#include "platform/icmp/icmp_socket.h"

#include <netinet/in.h>
#include <netinet/icmp6.h>
#include <linux/icmp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

#include "platform/icmp/raw_privilege.h"

namespace platform::icmp {
namespace {

bool SetInt(int fd, int level, int name, int value) {
  return setsockopt(fd, level, name, &value, sizeof value) == 0;
}

// Type of service 0 and fragmentation allowed, whatever the system's
// defaults: the request goes out plain, without the don't-fragment flag.
bool PlainHeader(int fd, Family f) {
  if (f == Family::V4)
    return SetInt(fd, IPPROTO_IP, IP_TOS, 0) &&
           SetInt(fd, IPPROTO_IP, IP_MTU_DISCOVER, IP_PMTUDISC_DONT);
  return SetInt(fd, IPPROTO_IPV6, IPV6_TCLASS, 0) &&
         SetInt(fd, IPPROTO_IPV6, IPV6_MTU_DISCOVER, IPV6_PMTUDISC_DONT);
}

// The kernel stamps each packet as it comes in, on both queues; round
// trips are timed from that stamp, not from when this thread gets to read
// it. Without stamps (never seen on Linux) the time of the read counts.
void KernelTimestamps(int fd) { SetInt(fd, SOL_SOCKET, SO_TIMESTAMPNS, 1); }

int OpenDatagram(Family f) {
  const int fd = f == Family::V4
      ? socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP)
      : socket(AF_INET6, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMPV6);
  if (fd < 0) return -1;
  // Without RECVERR the kernel drops ICMP errors for this socket.
  const bool ok = f == Family::V4 ? SetInt(fd, IPPROTO_IP, IP_RECVERR, 1)
                                  : SetInt(fd, IPPROTO_IPV6, IPV6_RECVERR, 1);
  if (!ok || !PlainHeader(fd, f)) {
    close(fd);
    return -1;
  }
  KernelTimestamps(fd);
  return fd;
}

int OpenRaw(Family f) {
  const int fd = f == Family::V4
      ? OpenWithNetRaw(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP)
      : OpenWithNetRaw(AF_INET6, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMPV6);
  if (fd < 0) return -1;
  // A raw socket sees all ICMP of the namespace; keep only replies and
  // the errors that can quote a request.
  bool ok;
  if (f == Family::V4) {
    icmp_filter filter{};
    filter.data = ~((1u << ICMP_ECHOREPLY) | (1u << ICMP_DEST_UNREACH) | (1u << ICMP_SOURCE_QUENCH) |
                    (1u << ICMP_TIME_EXCEEDED) | (1u << ICMP_PARAMETERPROB));
    ok = setsockopt(fd, SOL_RAW, ICMP_FILTER, &filter, sizeof filter) == 0;
  } else {
    icmp6_filter filter;
    ICMP6_FILTER_SETBLOCKALL(&filter);
    ICMP6_FILTER_SETPASS(ICMP6_ECHO_REPLY, &filter);
    ICMP6_FILTER_SETPASS(ICMP6_DST_UNREACH, &filter);
    ICMP6_FILTER_SETPASS(ICMP6_PACKET_TOO_BIG, &filter);
    ICMP6_FILTER_SETPASS(ICMP6_TIME_EXCEEDED, &filter);
    ICMP6_FILTER_SETPASS(ICMP6_PARAM_PROB, &filter);
    ok = setsockopt(fd, IPPROTO_ICMPV6, ICMP6_FILTER, &filter, sizeof filter) == 0;
  }
  if (!ok || !PlainHeader(fd, f)) {
    close(fd);
    return -1;
  }
  KernelTimestamps(fd);
  return fd;
}

}  // namespace

IcmpSocket IcmpSocket::Open(Family family) {
  if (const int fd = OpenDatagram(family); fd >= 0) return IcmpSocket(fd, SocketKind::Datagram, family);
  if (const int fd = OpenRaw(family); fd >= 0) return IcmpSocket(fd, SocketKind::Raw, family);
  return IcmpSocket();
}

IcmpSocket::IcmpSocket(IcmpSocket&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), kind_(other.kind_), family_(other.family_) {}

IcmpSocket& IcmpSocket::operator=(IcmpSocket&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    kind_ = other.kind_;
    family_ = other.family_;
  }
  return *this;
}

IcmpSocket::~IcmpSocket() {
  if (fd_ >= 0) close(fd_);
}

bool IcmpSocket::SetTtl(std::uint8_t ttl) {
  if (family_ == Family::V4)
    return SetInt(fd_, IPPROTO_IP, IP_TTL, ttl) && SetInt(fd_, IPPROTO_IP, IP_MULTICAST_TTL, ttl);
  return SetInt(fd_, IPPROTO_IPV6, IPV6_UNICAST_HOPS, ttl) &&
         SetInt(fd_, IPPROTO_IPV6, IPV6_MULTICAST_HOPS, ttl);
}

}  // namespace platform::icmp
