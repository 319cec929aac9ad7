/*
 * Builds and converts the byte-form addresses. The factories copy raw bytes in, SameAddress
 * compares only the bytes a family uses, and DeliveredTo maps an all-zero address to loopback. The
 * text and socket-address conversions go through inet_ntop/inet_pton and sockaddr_in/sockaddr_in6.
 */
#include "platform/icmp/ip_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace platform::icmp {

IpAddress IpAddress::V4(const std::uint8_t* four) {
  IpAddress a;
  a.family = Family::V4;
  // four must point at four readable bytes; the other twelve stay zero from bytes{}.
  std::memcpy(a.bytes.data(), four, 4);
  return a;
}

IpAddress IpAddress::V6(const std::uint8_t* sixteen, std::uint32_t scope) {
  IpAddress a;
  a.family = Family::V6;
  std::memcpy(a.bytes.data(), sixteen, 16);
  a.scope_id = scope;
  return a;
}

bool IpAddress::SameAddress(const IpAddress& other) const {
  if (family != other.family) return false;
  // Only the bytes the family uses take part, so an IPv4 address compares four bytes.
  const std::size_t n = family == Family::V4 ? 4 : 16;
  return std::memcmp(bytes.data(), other.bytes.data(), n) == 0;
}

IpAddress IpAddress::DeliveredTo() const {
  const std::size_t n = family == Family::V4 ? 4 : 16;
  for (std::size_t i = 0; i < n; ++i)
    if (bytes[i] != 0) return *this;
  IpAddress loopback;
  loopback.family = family;
  if (family == Family::V4) {
    loopback.bytes[0] = 127;
    loopback.bytes[3] = 1;
  } else {
    loopback.bytes[15] = 1;
  }
  return loopback;
}

std::string IpAddress::ToText() const {
  char text[INET6_ADDRSTRLEN] = {};
  const int af = family == Family::V4 ? AF_INET : AF_INET6;
  // On failure the result is an empty string.
  if (!inet_ntop(af, bytes.data(), text, sizeof text)) return {};
  return text;
}

std::optional<IpAddress> IpAddress::FromLiteral(const std::string& text) {
  if (text.find('\0') != std::string::npos) return std::nullopt;
  std::uint8_t buf[16];
  // IPv4 is tried first; buf fits either form, and an IPv6 literal gets scope 0.
  if (inet_pton(AF_INET, text.c_str(), buf) == 1) return V4(buf);
  if (inet_pton(AF_INET6, text.c_str(), buf) == 1) return V6(buf);
  return std::nullopt;
}

std::optional<IpAddress> IpAddress::FromSockaddr(const sockaddr* sa, std::size_t len) {
  // len must cover the family field before it is read, and each family then needs its whole
  // structure.
  if (!sa || len < sizeof(sa_family_t)) return std::nullopt;
  if (sa->sa_family == AF_INET && len >= sizeof(sockaddr_in)) {
    sockaddr_in sin;
    // Copying into a local avoids reading through a pointer of another type or alignment.
    std::memcpy(&sin, sa, sizeof sin);
    return V4(reinterpret_cast<const std::uint8_t*>(&sin.sin_addr));
  }
  if (sa->sa_family == AF_INET6 && len >= sizeof(sockaddr_in6)) {
    sockaddr_in6 sin6;
    std::memcpy(&sin6, sa, sizeof sin6);
    return V6(reinterpret_cast<const std::uint8_t*>(&sin6.sin6_addr), sin6.sin6_scope_id);
  }
  return std::nullopt;
}

std::size_t IpAddress::ToSockaddr(sockaddr_storage& out) const {
  // Zeroing first leaves port and flow information at 0.
  out = {};
  if (family == Family::V4) {
    auto* sin = reinterpret_cast<sockaddr_in*>(&out);
    sin->sin_family = AF_INET;
    std::memcpy(&sin->sin_addr, bytes.data(), 4);
    return sizeof *sin;
  }
  auto* sin6 = reinterpret_cast<sockaddr_in6*>(&out);
  sin6->sin6_family = AF_INET6;
  std::memcpy(&sin6->sin6_addr, bytes.data(), 16);
  sin6->sin6_scope_id = scope_id;
  return sizeof *sin6;
}

}  // namespace platform::icmp
