/*
 * Builds the echo request bytes, writing the header big-endian over a fill-initialised buffer and,
 * for IPv4, adding the Internet checksum.
 */
#include "platform/icmp/echo_request.h"

namespace platform::icmp {

std::uint16_t InternetChecksum(const std::uint8_t* data, std::size_t len) {
  std::uint32_t sum = 0;
  std::size_t i = 0;
  // An odd last byte counts as the high byte of a zero-padded word.
  for (; i + 1 < len; i += 2) sum += static_cast<std::uint32_t>((data[i] << 8) | data[i + 1]);
  if (i < len) sum += static_cast<std::uint32_t>(data[i]) << 8;
  while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
  // Carries were folded into the low 16 bits first: 0x1A2B3 becomes 0xA2B4, which is returned as
  // 0x5D4B.
  return static_cast<std::uint16_t>(~sum);
}

std::vector<std::uint8_t> BuildEchoRequest(Family family, std::uint16_t id,
                                           std::uint16_t seq, int packet_size) {
  if (packet_size < 0 || packet_size > kMaxEchoData - kEchoExtraBytes) return {};
  // A PacketSize of 32 gives 44 data bytes, so a 52-byte request.
  const std::size_t data = static_cast<std::size_t>(packet_size) + kEchoExtraBytes;
  std::vector<std::uint8_t> p(kEchoHeaderSize + data, kEchoFill);
  p[0] = family == Family::V4 ? 8 : 128;  // echo request
  p[1] = 0;
  // The checksum field must be zero while the sum is taken, or the fill bytes there would count.
  p[2] = p[3] = 0;
  p[4] = static_cast<std::uint8_t>(id >> 8);
  p[5] = static_cast<std::uint8_t>(id);
  p[6] = static_cast<std::uint8_t>(seq >> 8);
  p[7] = static_cast<std::uint8_t>(seq);
  if (family == Family::V4) {
    const std::uint16_t c = InternetChecksum(p.data(), p.size());
    p[2] = static_cast<std::uint8_t>(c >> 8);
    p[3] = static_cast<std::uint8_t>(c);
  }
  return p;
}

}  // namespace platform::icmp
