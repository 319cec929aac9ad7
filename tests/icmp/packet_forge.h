// Crafted ICMP packets, as the kernel hands them to our sockets, for the
// parser's table test and the fuzzer's seeds.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/icmp/echo_request.h"
#include "platform/icmp/ip_address.h"

namespace forge {

using Bytes = std::vector<std::uint8_t>;
using platform::icmp::Family;
using platform::icmp::IpAddress;

inline IpAddress Addr(const std::string& text) { return *IpAddress::FromLiteral(text); }

inline void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v >> 8);
  b[at + 1] = static_cast<std::uint8_t>(v);
}

inline Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// An ICMP message: type, code, checksum (IPv4 only), 4 bytes of rest and body.
inline Bytes Icmp(Family f, std::uint8_t type, std::uint8_t code, std::uint16_t id, std::uint16_t seq,
                  const Bytes& body) {
  Bytes m(8);
  m[0] = type;
  m[1] = code;
  Put16(m, 4, id);
  Put16(m, 6, seq);
  m = Cat(m, body);
  if (f == Family::V4) Put16(m, 2, platform::icmp::InternetChecksum(m.data(), m.size()));
  return m;
}

// Our echo request with PacketSize 32, as sent.
inline Bytes Request(Family f, std::uint16_t id, std::uint16_t seq) {
  return platform::icmp::BuildEchoRequest(f, id, seq, 32);
}

inline Bytes Reply(Family f, std::uint16_t id, std::uint16_t seq) {
  return Icmp(f, f == Family::V4 ? 0 : 129, 0, id, seq, Bytes(44, 0x37));
}

// An IPv4 header (with option_words × 4 bytes of no-op options) and payload.
inline Bytes V4Packet(const std::string& src, const std::string& dst, std::uint8_t proto, const Bytes& payload,
                      int option_words = 0, std::uint16_t frag = 0) {
  const std::size_t ihl = 20 + 4 * static_cast<std::size_t>(option_words);
  Bytes h(ihl, 1);  // 1 = no-operation option
  h[0] = static_cast<std::uint8_t>(0x40 | (ihl / 4));
  h[1] = 0;
  Put16(h, 2, static_cast<std::uint16_t>(ihl + payload.size()));
  Put16(h, 4, 0x1234);
  Put16(h, 6, frag);
  h[8] = 64;
  h[9] = proto;
  h[10] = h[11] = 0;
  std::memcpy(&h[12], Addr(src).bytes.data(), 4);
  std::memcpy(&h[16], Addr(dst).bytes.data(), 4);
  Put16(h, 10, platform::icmp::InternetChecksum(h.data(), ihl));
  return Cat(h, payload);
}

// An IPv6 header; next is the first next-header value, payload follows.
inline Bytes V6Packet(const std::string& src, const std::string& dst, std::uint8_t next, const Bytes& payload) {
  Bytes h(40, 0);
  h[0] = 0x60;
  Put16(h, 4, static_cast<std::uint16_t>(payload.size()));
  h[6] = next;
  h[7] = 64;
  std::memcpy(&h[8], Addr(src).bytes.data(), 16);
  std::memcpy(&h[24], Addr(dst).bytes.data(), 16);
  return Cat(h, payload);
}

// An IPv6 extension header of 8 bytes (options padded, or a fragment header).
inline Bytes Ext8(std::uint8_t next, std::uint16_t frag_field = 0) {
  Bytes e(8, 0);
  e[0] = next;
  e[1] = 0;  // length 0 → 8 bytes for options headers
  Put16(e, 2, frag_field);
  return e;
}

// The control data of an IP_RECVERR / IPV6_RECVERR message: the kernel's
// struct sock_extended_err followed by the offender's address.
inline Bytes ExtendedError(std::uint8_t origin, std::uint8_t type, std::uint8_t code, const std::string& offender) {
  Bytes ee(16, 0);
  ee[4] = origin;
  ee[5] = type;
  ee[6] = code;
  if (offender.empty()) {
    Bytes none(16, 0);  // AF_UNSPEC
    return Cat(ee, none);
  }
  const IpAddress a = Addr(offender);
  if (a.family == Family::V4) {
    sockaddr_in sin{};
    sin.sin_family = AF_INET;
    std::memcpy(&sin.sin_addr, a.bytes.data(), 4);
    Bytes s(sizeof sin);
    std::memcpy(s.data(), &sin, sizeof sin);
    return Cat(ee, s);
  }
  sockaddr_in6 sin6{};
  sin6.sin6_family = AF_INET6;
  std::memcpy(&sin6.sin6_addr, a.bytes.data(), 16);
  Bytes s(sizeof sin6);
  std::memcpy(s.data(), &sin6, sizeof sin6);
  return Cat(ee, s);
}

constexpr std::uint8_t kOriginLocal = 1;
constexpr std::uint8_t kOriginIcmp = 2;
constexpr std::uint8_t kOriginIcmp6 = 3;

}  // namespace forge
