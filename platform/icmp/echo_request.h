// The echo request we send: ICMP (or ICMPv6) echo header and data of
// PacketSize + 12 bytes of 0x37.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/icmp/ip_address.h"

namespace platform::icmp {

constexpr std::size_t kEchoHeaderSize = 8;  // type, code, checksum, identifier, sequence
constexpr std::uint8_t kEchoFill = 0x37;
constexpr int kEchoExtraBytes = 12;
// The largest data that still fits one IPv4 datagram with its headers.
constexpr int kMaxEchoData = 65535 - 20 - 8;

// Empty when packet_size gives no sendable request (below zero, too big).
// IPv4 requests carry their checksum (a raw socket sends it as it is);
// for ICMPv6 and for datagram sockets the kernel fills it in.
std::vector<std::uint8_t> BuildEchoRequest(Family family, std::uint16_t id,
                                           std::uint16_t seq, int packet_size);

// The Internet checksum of data, in network order when stored big-endian.
std::uint16_t InternetChecksum(const std::uint8_t* data, std::size_t len);

}  // namespace platform::icmp
