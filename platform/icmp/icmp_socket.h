// One ICMP socket for one probe: datagram where the system lets us have
// one, raw otherwise.
#pragma once

#include <cstdint>

#include "platform/icmp/icmp_parser.h"
#include "platform/icmp/ip_address.h"

namespace platform::icmp {

class IcmpSocket {
 public:
  // Tries the unprivileged datagram socket first: it needs no privilege
  // where net.ipv4.ping_group_range holds the user's group, the kernel
  // fills in identifier and checksum and hands this socket only its own
  // replies, and errors come back on the error queue (IP_RECVERR /
  // IPV6_RECVERR). Falls back to a raw socket when the datagram one cannot
  // be had and the process holds CAP_NET_RAW. Neither: not valid().
  static IcmpSocket Open(Family family);

  IcmpSocket() = default;
  IcmpSocket(IcmpSocket&& other) noexcept;
  IcmpSocket& operator=(IcmpSocket&& other) noexcept;
  IcmpSocket(const IcmpSocket&) = delete;
  IcmpSocket& operator=(const IcmpSocket&) = delete;
  ~IcmpSocket();

  bool valid() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  SocketKind kind() const { return kind_; }
  Family family() const { return family_; }

  // TTL / hop limit of what we send next. False when the system refuses.
  bool SetTtl(std::uint8_t ttl);

 private:
  IcmpSocket(int fd, SocketKind kind, Family family) : fd_(fd), kind_(kind), family_(family) {}
  int fd_ = -1;
  SocketKind kind_ = SocketKind::Datagram;
  Family family_ = Family::V4;
};

}  // namespace platform::icmp
