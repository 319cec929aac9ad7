// How a fuzz input maps onto what an ICMP socket hands the parser, shared
// by the fuzz target and the seed writer:
//   byte 0: bit 0 raw socket, bit 1 IPv6, bit 2 error-queue message,
//           bit 3 a recvmsg source address is known
//   error-queue messages: byte 1 = length n, then n bytes of control data
//   the rest: the packet
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/icmp/icmp_parser.h"

namespace fuzz_input {

using platform::icmp::Family;
using platform::icmp::IpAddress;
using platform::icmp::Received;
using platform::icmp::SocketKind;

inline IpAddress Source(Family f) {
  static const std::uint8_t v4[4] = {198, 19, 0, 1};
  static const std::uint8_t v6[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0xff, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  return f == Family::V4 ? IpAddress::V4(v4) : IpAddress::V6(v6);
}

inline std::optional<Received> Decode(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return std::nullopt;
  const std::uint8_t flags = data[0];
  std::size_t at = 1;
  Received in;
  in.kind = (flags & 1) ? SocketKind::Raw : SocketKind::Datagram;
  in.family = (flags & 2) ? Family::V6 : Family::V4;
  if (flags & 4) {
    if (size < 2) return std::nullopt;
    std::size_t n = data[1];
    at = 2;
    if (n > size - at) n = size - at;
    in.extended_error = std::span<const std::uint8_t>(data + at, n);
    at += n;
  }
  if (flags & 8) in.from = Source(in.family);
  in.bytes = std::span<const std::uint8_t>(data + at, size - at);
  return in;
}

inline std::vector<std::uint8_t> Encode(SocketKind kind, Family family, bool with_from,
                                        const std::optional<std::vector<std::uint8_t>>& ee,
                                        const std::vector<std::uint8_t>& packet) {
  std::vector<std::uint8_t> out;
  out.push_back(static_cast<std::uint8_t>((kind == SocketKind::Raw ? 1 : 0) | (family == Family::V6 ? 2 : 0) |
                                          (ee ? 4 : 0) | (with_from ? 8 : 0)));
  if (ee) {
    out.push_back(static_cast<std::uint8_t>(ee->size()));
    out.insert(out.end(), ee->begin(), ee->end());
  }
  out.insert(out.end(), packet.begin(), packet.end());
  return out;
}

}  // namespace fuzz_input
