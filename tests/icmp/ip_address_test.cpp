// Address texts in and out, and the reverse lookup's cases that need no
// resolver.
#include "platform/icmp/ip_address.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "platform/icmp/echo_client.h"

namespace {

using platform::icmp::Family;
using platform::icmp::IpAddress;

TEST(IpAddress, NumericTextBothWays) {
  const std::uint8_t v4[4] = {10, 0, 7, 255};
  // Four bytes in network order give the dotted text.
  EXPECT_EQ(IpAddress::V4(v4).ToText(), "10.0.7.255");
  const struct {
    const char* in;
    const char* out;
  } rows[] = {
      {"198.18.0.1", "198.18.0.1"},
      {"0.0.0.0", "0.0.0.0"},
      {"2001:db8::1", "2001:db8::1"},
      {"2001:0DB8:0000:0000:0000:0000:0000:0001", "2001:db8::1"},
      {"::1", "::1"},
  };
  // IPv6 text comes back in lowercase with the longest zero run compressed, as the full-length row
  // shows.
  for (const auto& r : rows) {
    auto a = IpAddress::FromLiteral(r.in);
    ASSERT_TRUE(a) << r.in;
    EXPECT_EQ(a->ToText(), r.out);
  }
}

TEST(IpAddress, OnlyLiteralsAreLiterals) {
  for (const char* text : {"", "localhost", "198.18.0", "198.18.0.256", "010.1.1.1", " 198.18.0.1", "::1%lo",
                           "2001:db8::1::2"}) {
    // Rejected are the empty text, a name, three parts, an octet over 255, a leading zero, a
    // leading space, a zone suffix and a second "::".
    EXPECT_FALSE(IpAddress::FromLiteral(text)) << text;
  }
  // The string is 15 bytes, NUL and junk included. The whole string must be a literal, not just
  // the part before the NUL.
  EXPECT_FALSE(IpAddress::FromLiteral(std::string("198.18.0.1\0junk", 15)));
  EXPECT_EQ(IpAddress::FromLiteral("198.18.0.1")->family, Family::V4);
  // An IPv4-mapped address stays an IPv6 address.
  EXPECT_EQ(IpAddress::FromLiteral("::ffff:198.18.0.1")->family, Family::V6);
}

TEST(IpAddress, SameAddressIgnoresTheZone) {
  auto a = *IpAddress::FromLiteral("fe80::1");
  auto b = a;
  // Only scope_id differs, and SameAddress ignores it. A different address, or the other family's
  // unspecified address, does not compare equal.
  b.scope_id = 3;
  EXPECT_TRUE(a.SameAddress(b));
  EXPECT_FALSE(a.SameAddress(*IpAddress::FromLiteral("fe80::2")));
  EXPECT_FALSE(IpAddress::FromLiteral("0.0.0.0")->SameAddress(*IpAddress::FromLiteral("::")));
}

// The socket address a probe is sent to carries the address and, for a
// link-local IPv6 target, its zone.
TEST(IpAddress, SocketAddressBothWays) {
  auto v6 = *IpAddress::FromLiteral("fe80::1");
  v6.scope_id = 7;
  for (const IpAddress& a : {*IpAddress::FromLiteral("198.18.0.1"), v6}) {
    sockaddr_storage ss;
    // ToSockaddr returns how many bytes of ss it filled in, which FromSockaddr needs back.
    const std::size_t len = a.ToSockaddr(ss);
    EXPECT_EQ(len, a.family == Family::V4 ? sizeof(sockaddr_in) : sizeof(sockaddr_in6));
    const auto back = IpAddress::FromSockaddr(reinterpret_cast<const sockaddr*>(&ss), len);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ToText(), a.ToText());
    // The scope 7 must survive the round trip through sockaddr_in6.
    EXPECT_EQ(back->scope_id, a.scope_id);
  }
}

TEST(IpAddress, UnspecifiedIsDeliveredToLoopback) {
  const struct {
    const char *in, *out;
  } rows[] = {
      {"0.0.0.0", "127.0.0.1"}, {"::", "::1"},          {"127.0.0.2", "127.0.0.2"},
      {"::1", "::1"},           {"0.0.0.1", "0.0.0.1"}, {"198.18.0.1", "198.18.0.1"},
      {"::ffff:0.0.0.0", "::ffff:0.0.0.0"},
  };
  for (const auto& r : rows) EXPECT_EQ(IpAddress::FromLiteral(r.in)->DeliveredTo().ToText(), r.out) << r.in;
}

TEST(NameLookup, TextsThatAreNoAddressComeBackAsTheyAre) {
  platform::EchoClient client;
  // An empty text comes back empty.
  EXPECT_EQ(client.Sock().ResolveIPToName(""), "");
  // Not numeric: never looked up forwards, returned unchanged.
  EXPECT_EQ(client.Sock().ResolveIPToName("no address here"), "no address here");
}

}  // namespace
