// An IPv4 or IPv6 address as plain bytes, so that the packet parser can
// name senders without touching socket structures.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

struct sockaddr;
struct sockaddr_storage;

namespace platform::icmp {

enum class Family : std::uint8_t { V4, V6 };

struct IpAddress {
  Family family = Family::V4;
  std::array<std::uint8_t, 16> bytes{};  // IPv4 uses the first four
  std::uint32_t scope_id = 0;            // IPv6 link-local zone, else 0

  static IpAddress V4(const std::uint8_t* four);
  static IpAddress V6(const std::uint8_t* sixteen, std::uint32_t scope = 0);

  // Same family and same address; the zone does not take part, since a
  // sender's zone is the receiving interface's, not the one we typed.
  bool SameAddress(const IpAddress& other) const;

  // Where Linux delivers a packet sent here: the unspecified address
  // (0.0.0.0, ::) means this host, and the kernel sends to its loopback
  // address instead (127.0.0.1, ::1), which then answers; any other
  // address is itself.
  IpAddress DeliveredTo() const;

  // Numeric text: dotted decimal for IPv4, the compressed form for IPv6.
  std::string ToText() const;

  // A numeric literal exactly as inet_pton reads it; nothing else.
  static std::optional<IpAddress> FromLiteral(const std::string& text);
  // An AF_INET / AF_INET6 socket address; nothing for other families.
  static std::optional<IpAddress> FromSockaddr(const sockaddr* sa, std::size_t len);
  // The same address as an AF_INET / AF_INET6 socket address (port 0, the
  // zone kept); returns its length.
  std::size_t ToSockaddr(sockaddr_storage& out) const;
};

}  // namespace platform::icmp
