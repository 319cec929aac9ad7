// The echo request's bytes, and that the parser reads our own requests
// back out of the errors that quote them and the replies that echo them.
#include "platform/icmp/echo_request.h"

#include <gtest/gtest.h>

#include "platform/icmp/icmp_parser.h"
#include "tests/icmp/packet_forge.h"

namespace {

using namespace platform::icmp;

// Each request is an 8-byte header, then size data bytes, then 12 more, and every byte after the
// header is 0x37. So size 32 gives 52 bytes. The identifier and sequence sit big-endian in bytes 4
// to 7, so 0x1234 gives 0x12 then 0x34. The type is 8 for IPv4 and 128 for ICMPv6, and the code is
// 0.
TEST(EchoRequest, HeaderAndDataOfPacketSizePlusTwelve) {
  for (Family f : {Family::V4, Family::V6}) {
    for (int size : {0, 1, 32, 1000}) {
      const auto p = BuildEchoRequest(f, 0x1234, 0xfedc, size);
      ASSERT_EQ(p.size(), 8u + size + 12) << size;
      EXPECT_EQ(p[0], f == Family::V4 ? 8 : 128);
      EXPECT_EQ(p[1], 0);
      EXPECT_EQ(p[4], 0x12);
      EXPECT_EQ(p[5], 0x34);
      EXPECT_EQ(p[6], 0xfe);
      EXPECT_EQ(p[7], 0xdc);
      for (std::size_t i = 8; i < p.size(); ++i) ASSERT_EQ(p[i], 0x37) << "byte " << i;
      if (f == Family::V4) {
        // A correct IPv4 checksum makes the checksum over the whole message, checksum field
        // included, come out as 0.
        EXPECT_EQ(InternetChecksum(p.data(), p.size()), 0) << "checksum must verify";
      } else {
        EXPECT_EQ(p[2] | p[3], 0) << "ICMPv6 checksum is the kernel's";
      }
    }
  }
}

// Size -1 and kMaxEchoData - 11 both give an empty packet. kMaxEchoData - 12 is the largest size
// accepted: 65535 - 20 bytes, the largest IPv4 total length less a 20-byte header.
TEST(EchoRequest, SizesThatCannotBeSent) {
  EXPECT_TRUE(BuildEchoRequest(Family::V4, 1, 1, -1).empty());
  EXPECT_TRUE(BuildEchoRequest(Family::V4, 1, 1, kMaxEchoData - 11).empty());
  const auto largest = BuildEchoRequest(Family::V4, 1, 1, kMaxEchoData - 12);
  EXPECT_EQ(largest.size(), 65535u - 20);
  EXPECT_EQ(InternetChecksum(largest.data(), largest.size()), 0);
}

TEST(EchoRequest, OddLengthChecksum) {
  // 8 + 1 + 12 = 21 bytes, so the checksum has to take in a last byte that has no partner.
  const auto p = BuildEchoRequest(Family::V4, 0xffff, 0xffff, 1);  // 21 bytes
  ASSERT_EQ(p.size() % 2, 1u);
  EXPECT_EQ(InternetChecksum(p.data(), p.size()), 0);
}

// A time exceeded (type 11) from a router quotes our request as an IPv4 datagram to the target.
// The parser has to find the identifier, sequence and target inside that quote.
TEST(EchoRequest, ReadBackFromAnErrorThatQuotesIt) {
  const auto req = BuildEchoRequest(Family::V4, 0x0102, 0x0304, 32);
  const auto quoted = forge::V4Packet("198.18.0.2", "198.18.3.2", 1, req);
  const auto packet = forge::V4Packet("198.18.1.1", "198.18.0.2", 1, forge::Icmp(Family::V4, 11, 0, 0, 0, quoted));
  Received in;
  in.bytes = packet;
  in.kind = SocketKind::Raw;
  in.family = Family::V4;
  const ParsedAnswer a = ParseAnswer(in);
  // The probe's data is the request past its 8-byte header, the part a reply echoes back.
  const std::span<const std::uint8_t> data = std::span(req).subspan(8);
  EXPECT_TRUE(AnswersProbe(a, Probe{0x0102, 0x0304, forge::Addr("198.18.3.2"), data}));

  // The reply the target sends back carries the same data.
  const auto reply = forge::V4Packet("198.18.3.2", "198.18.0.2", 1,
                                     forge::Icmp(Family::V4, 0, 0, 0x0102, 0x0304, forge::Bytes(req.begin() + 8, req.end())));
  // Only the bytes are swapped: the raw IPv4 settings of in carry over to the type 0 reply.
  in.bytes = reply;
  EXPECT_TRUE(AnswersProbe(ParseAnswer(in), Probe{0x0102, 0x0304, forge::Addr("198.18.3.2"), data}));
}

}  // namespace
