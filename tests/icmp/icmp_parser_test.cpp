// The packet parser against crafted packets, one table row each, and every
// valid packet again cut short at every length.
#include "platform/icmp/icmp_parser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/icmp/packet_forge.h"

namespace {

using namespace forge;
using platform::icmp::AnswerKind;
using platform::icmp::AnswersProbe;
using platform::icmp::ParseAnswer;
using platform::icmp::ParsedAnswer;
using platform::icmp::Probe;
using platform::icmp::Received;
using platform::icmp::SocketKind;

// The identifier and sequence that every crafted request and reply carries, unless a row sets
// others.
constexpr std::uint16_t kId = 0xBEEF;
constexpr std::uint16_t kSeq = 7;
// Me sends the probes, target is probed, and router sends the errors. The addresses are in the
// benchmarking and documentation ranges.
const std::string kMe4 = "198.18.0.2", kTarget4 = "198.18.3.2", kRouter4 = "198.18.1.1";
const std::string kMe6 = "2001:db8:0:1::2", kTarget6 = "2001:db8:0:4::2", kRouter6 = "2001:db8:0:2::1";
// IP protocol and next-header numbers: 1 is ICMP, 17 is UDP, 58 is ICMPv6.
constexpr std::uint8_t kIcmp = 1, kUdp = 17, kIcmp6 = 58;

// Rows that expect NotOurs or Malformed stop after want, and the remaining fields keep their
// defaults. shortest left at 0 keeps a row out of the cut-short test.
struct Case {
  std::string name;
  SocketKind kind;
  Family family;
  Bytes bytes;
  std::string from;                  // recvmsg source, "" for none
  std::optional<Bytes> ee;           // error-queue control data
  AnswerKind want;
  std::uint8_t type = 0, code = 0;   // checked for answers
  // A row's id and seq are what the answer must report, which for an error is the quoted request's
  // pair.
  std::uint16_t id = kId, seq = kSeq;
  std::string sender = "";           // checked for answers
  std::string quoted_dst = "";       // "" = none expected
  std::size_t shortest = 0;          // valid packets: fewest bytes that still give this answer
  std::size_t data = 0;              // echo replies: bytes of echo data in the whole packet
  std::size_t trailing = 0;          // bytes after the message that are no part of it
};

// Builds the datagram our request went out in, from me to the target. option_words and frag are
// handed to V4Packet unchanged.
Bytes QuoteV4(const Bytes& request, int option_words = 0, std::uint16_t frag = 0) {
  return V4Packet(kMe4, kTarget4, kIcmp, request, option_words, frag);
}
// chain is everything after the quoted 40-byte IPv6 header, and first_next is the value of that
// header's next-header field.
Bytes QuoteV6(const Bytes& chain, std::uint8_t first_next) { return V6Packet(kMe6, kTarget6, first_next, chain); }

// The one table shared by the parameterized test and the cut-short test.
std::vector<Case> Cases() {
  const Bytes req4 = Request(Family::V4, kId, kSeq);
  const Bytes req6 = Request(Family::V6, kId, kSeq);
  // Only the 8-byte ICMP header, which still holds the identifier and sequence, without any echo
  // data.
  const Bytes head4(req4.begin(), req4.begin() + 8);  // what a minimal router quotes
  std::vector<Case> c;

  // Raw IPv4: the IP header comes along.
  {
    // The IP total length covers the whole packet, so shortest is p.size(). The reply carries 44
    // bytes of echo data.
    Bytes p = V4Packet(kTarget4, kMe4, kIcmp, Reply(Family::V4, kId, kSeq));
    c.push_back({"raw4 echo reply", SocketKind::Raw, Family::V4, p, kTarget4, {}, AnswerKind::EchoReply, 0, 0,
                 kId, kSeq, kTarget4, "", p.size(), 44});
  }
  {
    // Bytes past the IP datagram's total length are no part of its data.
    Bytes p = Cat(V4Packet(kTarget4, kMe4, kIcmp, Reply(Family::V4, kId, kSeq)), Bytes(4, 0x37));
    // Cutting up to the 4 trailing bytes changes nothing. ExpectAnswer counts data as lost only
    // past them: a cut of 6 loses 2 bytes and leaves 42.
    c.push_back({"raw4 echo reply, trailing bytes after the datagram", SocketKind::Raw, Family::V4, p, kTarget4, {},
                 AnswerKind::EchoReply, 0, 0, kId, kSeq, kTarget4, "", p.size() - 4, 44, 4});
  }
  {
    // Three option words lengthen the IP header, and the parser must skip them to reach the ICMP
    // message.
    Bytes p = V4Packet(kTarget4, kMe4, kIcmp, Reply(Family::V4, kId, kSeq), 3);
    c.push_back({"raw4 echo reply, IP header with options", SocketKind::Raw, Family::V4, p, kTarget4, {},
                 AnswerKind::EchoReply, 0, 0, kId, kSeq, kTarget4, "", p.size(), 44});
  }
  {
    Bytes p = V4Packet(kTarget4, kMe4, kIcmp, Reply(Family::V4, kId, kSeq));
    // Offset 20 skips the IP header and 10 lands past the 8-byte ICMP header, in the echo data.
    p[20 + 10] ^= 0xff;  // a data byte: checksum no longer fits
    c.push_back({"raw4 echo reply, bad checksum", SocketKind::Raw, Family::V4, p, kTarget4, {},
                 AnswerKind::Malformed});
  }
  {
    // A looped-back copy of our own request is type 8, not a reply, so it is not ours.
    Bytes p = V4Packet(kMe4, kTarget4, kIcmp, req4);
    c.push_back({"raw4 our own echo request (wrong type)", SocketKind::Raw, Family::V4, p, kMe4, {},
                 AnswerKind::NotOurs});
  }
  {
    // The whole packet is needed here. id and seq are read from the quoted header, and the quoted
    // destination from the quoted IP header.
    Bytes p = V4Packet(kRouter4, kMe4, kIcmp, Icmp(Family::V4, 11, 0, 0, 0, QuoteV4(head4)));
    c.push_back({"raw4 time exceeded quoting header + 8 bytes", SocketKind::Raw, Family::V4, p, kRouter4, {},
                 AnswerKind::Error, 11, 0, kId, kSeq, kRouter4, kTarget4, p.size()});
  }
  {
    Bytes p = V4Packet(kRouter4, kMe4, kIcmp, Icmp(Family::V4, 3, 13, 0, 0, QuoteV4(req4)));
    c.push_back({"raw4 prohibited quoting the whole request", SocketKind::Raw, Family::V4, p, kRouter4, {},
                 AnswerKind::Error, 3, 13, kId, kSeq, kRouter4, kTarget4, p.size()});
  }
  {
    // One option word in the outer header and two in the quoted one. Both header lengths must be
    // honoured.
    Bytes p = V4Packet(kRouter4, kMe4, kIcmp, Icmp(Family::V4, 3, 1, 0, 0, QuoteV4(head4, 2)), 1);
    c.push_back({"raw4 unreachable, options in both IP headers", SocketKind::Raw, Family::V4, p, kRouter4, {},
                 AnswerKind::Error, 3, 1, kId, kSeq, kRouter4, kTarget4, p.size()});
  }
  {
    // The parser still reports this error, with the quoted identifier kId + 1, and leaves the
    // rejection to AnswersProbe. With no shortest it stays out of the cut-short test.
    Bytes other = Request(Family::V4, kId + 1, kSeq);
    Bytes p = V4Packet(kRouter4, kMe4, kIcmp, Icmp(Family::V4, 11, 0, 0, 0, QuoteV4(other)));
    c.push_back({"raw4 error quoting another identifier", SocketKind::Raw, Family::V4, p, kRouter4, {},
                 AnswerKind::Error, 11, 0, kId + 1, kSeq, kRouter4, kTarget4});
  }
  {
    // A quoted UDP datagram cannot be one of our probes.
    Bytes p = V4Packet(kRouter4, kMe4, kIcmp,
                       Icmp(Family::V4, 3, 3, 0, 0, V4Packet(kMe4, kTarget4, kUdp, Bytes(16, 0))));
    c.push_back({"raw4 error quoting a UDP datagram", SocketKind::Raw, Family::V4, p, kRouter4, {},
                 AnswerKind::NotOurs});
  }
  {
    // Only a quoted echo request makes an error ours; a quoted reply does not.
    Bytes p = V4Packet(kRouter4, kMe4, kIcmp, Icmp(Family::V4, 11, 0, 0, 0, QuoteV4(Reply(Family::V4, kId, kSeq))));
    c.push_back({"raw4 error quoting an echo reply", SocketKind::Raw, Family::V4, p, kRouter4, {},
                 AnswerKind::NotOurs});
  }
  {
    // Redirect (type 5) quotes our header but is no error about the probe.
    Bytes p = V4Packet(kRouter4, kMe4, kIcmp, Icmp(Family::V4, 5, 1, 0, 0, QuoteV4(head4)));
    c.push_back({"raw4 redirect", SocketKind::Raw, Family::V4, p, kRouter4, {}, AnswerKind::NotOurs});
  }
  {
    // The quoted header's fragment field is nonzero here, and this is expected to be NotOurs.
    Bytes p = V4Packet(kRouter4, kMe4, kIcmp, Icmp(Family::V4, 11, 1, 0, 0, QuoteV4(head4, 0, 0x0010)));
    c.push_back({"raw4 error quoting a later fragment", SocketKind::Raw, Family::V4, p, kRouter4, {},
                 AnswerKind::NotOurs});
  }
  {
    Bytes quote = QuoteV4(req4);
    quote[0] = 0x65;  // version 6, header length still 20
    Bytes p = V4Packet(kRouter4, kMe4, kIcmp, Icmp(Family::V4, 11, 0, 0, 0, quote));
    c.push_back({"raw4 error quoting a header of version 6", SocketKind::Raw, Family::V4, p, kRouter4, {},
                 AnswerKind::Malformed});
  }
  {
    // The outer header says UDP, so the ICMP-looking payload is not ours.
    Bytes p = V4Packet(kTarget4, kMe4, kUdp, Reply(Family::V4, kId, kSeq));
    c.push_back({"raw4 not ICMP at all", SocketKind::Raw, Family::V4, p, kTarget4, {}, AnswerKind::NotOurs});
  }
  {
    Bytes p = V4Packet(kTarget4, kMe4, kIcmp, Reply(Family::V4, kId, kSeq));
    // 0x65 puts version 6 in the outer IPv4 header.
    p[0] = 0x65;
    c.push_back({"raw4 version 6 in the IP header", SocketKind::Raw, Family::V4, p, kTarget4, {},
                 AnswerKind::Malformed});
  }
  {
    Bytes p = V4Packet(kTarget4, kMe4, kIcmp, Reply(Family::V4, kId, kSeq));
    p[0] = 0x44;  // header length 16 bytes
    c.push_back({"raw4 header length below 20", SocketKind::Raw, Family::V4, p, kTarget4, {},
                 AnswerKind::Malformed});
  }
  {
    Bytes p = V4Packet(kTarget4, kMe4, kIcmp, Reply(Family::V4, kId, kSeq));
    // The total length field at offset 2 claims one byte more than the packet holds. The parser
    // must reject this, not read past the end.
    Put16(p, 2, static_cast<std::uint16_t>(p.size() + 1));
    c.push_back({"raw4 total length beyond the bytes", SocketKind::Raw, Family::V4, p, kTarget4, {},
                 AnswerKind::Malformed});
  }
  {
    // Six quoted bytes stop short of the sequence in bytes 6 and 7, so there is nothing to match.
    Bytes p = V4Packet(kRouter4, kMe4, kIcmp, Icmp(Family::V4, 11, 0, 0, 0, QuoteV4(Bytes(head4.begin(), head4.begin() + 6))));
    c.push_back({"raw4 error quoting too little of the request", SocketKind::Raw, Family::V4, p, kRouter4, {},
                 AnswerKind::Malformed});
  }

  // Raw IPv6: no IP header; the sender comes from recvmsg.
  {
    // A raw IPv6 socket hands over no IP header, so the 8-byte ICMPv6 header alone gives the
    // answer (shortest 8). Each further byte is echo data.
    Bytes p = Reply(Family::V6, kId, kSeq);
    c.push_back({"raw6 echo reply", SocketKind::Raw, Family::V6, p, kTarget6, {}, AnswerKind::EchoReply, 129, 0,
                 kId, kSeq, kTarget6, "", 8, 44});
  }
  {
    // from "" leaves in.from unset. With no IP header either, the sender cannot be known.
    c.push_back({"raw6 echo reply without source address", SocketKind::Raw, Family::V6, Reply(Family::V6, kId, kSeq),
                 "", {}, AnswerKind::Malformed});
  }
  {
    // shortest is 8 + 40 + 8: the outer ICMPv6 header, the quoted IPv6 header and the quoted
    // request's header.
    Bytes p = Icmp(Family::V6, 3, 0, 0, 0, QuoteV6(req6, kIcmp6));
    c.push_back({"raw6 time exceeded", SocketKind::Raw, Family::V6, p, kRouter6, {}, AnswerKind::Error, 3, 0,
                 kId, kSeq, kRouter6, kTarget6, 8 + 40 + 8});
  }
  {
    // hop-by-hop → destination options → first fragment → ICMPv6
    Bytes chain = Cat(Cat(Cat(Ext8(60), Ext8(44)), Ext8(kIcmp6, 0x0001)), req6);
    // First next-header 0 starts the chain with hop-by-hop. The three 8-byte extension headers add
    // 24 bytes to shortest.
    Bytes p = Icmp(Family::V6, 1, 1, 0, 0, QuoteV6(chain, 0));
    c.push_back({"raw6 prohibited quoting extension headers", SocketKind::Raw, Family::V6, p, kRouter6, {},
                 AnswerKind::Error, 1, 1, kId, kSeq, kRouter6, kTarget6, 8 + 40 + 24 + 8});
  }
  {
    // As for IPv4, an error quoting another sequence is still an error, reporting seq kSeq + 1.
    Bytes other = Request(Family::V6, kId, kSeq + 1);
    Bytes p = Icmp(Family::V6, 1, 0, 0, 0, QuoteV6(other, kIcmp6));
    c.push_back({"raw6 error quoting another sequence", SocketKind::Raw, Family::V6, p, kRouter6, {},
                 AnswerKind::Error, 1, 0, kId, kSeq + 1, kRouter6, kTarget6});
  }
  {
    Bytes chain = Cat(Ext8(kIcmp6, 0x0100), req6);  // fragment offset 32
    // Next-header 44 makes the first extension header a fragment header. Per the case name, a
    // later fragment is expected to give NotOurs.
    Bytes p = Icmp(Family::V6, 3, 1, 0, 0, QuoteV6(chain, 44));
    c.push_back({"raw6 error quoting a later fragment", SocketKind::Raw, Family::V6, p, kRouter6, {},
                 AnswerKind::NotOurs});
  }
  {
    Bytes quote = QuoteV6(req6, kIcmp6);
    quote[0] = 0x40;  // version 4 in an IPv6 header
    Bytes p = Icmp(Family::V6, 3, 0, 0, 0, quote);
    c.push_back({"raw6 error quoting a header of version 4", SocketKind::Raw, Family::V6, p, kRouter6, {},
                 AnswerKind::Malformed});
  }
  {
    // Next-header 50 is ESP, and its contents cannot be looked into.
    Bytes p = Icmp(Family::V6, 1, 0, 0, 0, QuoteV6(Bytes(16, 0), 50));
    c.push_back({"raw6 error quoting ESP", SocketKind::Raw, Family::V6, p, kRouter6, {}, AnswerKind::NotOurs});
  }
  {
    Bytes ext = Ext8(kIcmp6);
    ext[1] = 200;  // claims 1608 bytes
    // The parser must stop at the declared length running past the quote, and not read beyond it.
    Bytes p = Icmp(Family::V6, 1, 0, 0, 0, QuoteV6(Cat(ext, req6), 60));
    c.push_back({"raw6 extension header running past the end", SocketKind::Raw, Family::V6, p, kRouter6, {},
                 AnswerKind::Malformed});
  }
  {
    // An ICMPv6 error whose quote carries an IPv4 header.
    Bytes p = Icmp(Family::V6, 1, 0, 0, 0, QuoteV4(req4));
    c.push_back({"raw6 error quoting an IPv4 header", SocketKind::Raw, Family::V6, p, kRouter6, {},
                 AnswerKind::Malformed});
  }
  {
    // Our own request seen on the raw socket is type 128, not a reply.
    c.push_back({"raw6 echo request (wrong type)", SocketKind::Raw, Family::V6, req6, kMe6, {}, AnswerKind::NotOurs});
  }
  {
    // Type 137 quotes our request, but it is not one of the errors that answer a probe.
    Bytes p = Icmp(Family::V6, 137, 0, 0, 0, QuoteV6(req6, kIcmp6));
    c.push_back({"raw6 redirect", SocketKind::Raw, Family::V6, p, kRouter6, {}, AnswerKind::NotOurs});
  }

  // Datagram sockets: replies without IP header, errors on the error queue.
  {
    // Datagram sockets hand replies over without an IP header, so shortest is 8, as for raw IPv6.
    Bytes p = Reply(Family::V4, kId, kSeq);
    c.push_back({"dgram4 echo reply", SocketKind::Datagram, Family::V4, p, kTarget4, {}, AnswerKind::EchoReply,
                 0, 0, kId, kSeq, kTarget4, "", 8, 44});
  }
  {
    // Who sent it is for the match to judge, not the parser.
    Bytes p = Reply(Family::V4, kId, kSeq);
    c.push_back({"dgram4 echo reply from a third address", SocketKind::Datagram, Family::V4, p, kRouter4, {},
                 AnswerKind::EchoReply, 0, 0, kId, kSeq, kRouter4, "", 8, 44});
  }
  {
    // On a datagram socket, an error message read as ordinary data is not taken as an answer.
    c.push_back({"dgram4 error outside the error queue", SocketKind::Datagram, Family::V4,
                 Icmp(Family::V4, 11, 0, 0, 0, QuoteV4(req4)), kRouter4, {}, AnswerKind::NotOurs});
  }
  {
    // From the error queue the bytes are our own request, and the control data gives origin, type,
    // code and the offender, which becomes the sender. from gives the quoted destination.
    c.push_back({"dgram4 queued time exceeded", SocketKind::Datagram, Family::V4, req4, kTarget4,
                 ExtendedError(kOriginIcmp, 11, 0, kRouter4), AnswerKind::Error, 11, 0, kId, kSeq, kRouter4,
                 kTarget4, 8});
  }
  {
    // The kernel always names the quoted destination; without it there is
    // nothing to match the error against.
    c.push_back({"dgram4 queued unreachable, no destination known", SocketKind::Datagram, Family::V4, req4, "",
                 ExtendedError(kOriginIcmp, 3, 1, kRouter4), AnswerKind::Malformed});
  }
  {
    // A locally raised error names no router and answers no probe of ours.
    c.push_back({"dgram4 queued local error", SocketKind::Datagram, Family::V4, req4, kTarget4,
                 ExtendedError(kOriginLocal, 0, 0, kMe4), AnswerKind::NotOurs});
  }
  {
    // A queued redirect is not taken as an answer.
    c.push_back({"dgram4 queued redirect", SocketKind::Datagram, Family::V4, req4, kTarget4,
                 ExtendedError(kOriginIcmp, 5, 1, kRouter4), AnswerKind::NotOurs});
  }
  {
    // No offender means no sender to report, so the row is Malformed, not NotOurs.
    c.push_back({"dgram4 queued error without offender", SocketKind::Datagram, Family::V4, req4, kTarget4,
                 ExtendedError(kOriginIcmp, 11, 0, ""), AnswerKind::Malformed});
  }
  {
    // The queued payload must be our request; a reply there is not ours.
    c.push_back({"dgram4 queued error, payload not a request", SocketKind::Datagram, Family::V4,
                 Reply(Family::V4, kId, kSeq), kTarget4, ExtendedError(kOriginIcmp, 11, 0, kRouter4),
                 AnswerKind::NotOurs});
  }
  {
    // The origin has to match the socket's family.
    c.push_back({"dgram4 queued ICMPv6 origin on an IPv4 socket", SocketKind::Datagram, Family::V4, req4, kTarget4,
                 ExtendedError(kOriginIcmp6, 1, 0, kRouter6), AnswerKind::NotOurs});
  }
  {
    Bytes p = Reply(Family::V6, kId, kSeq);
    c.push_back({"dgram6 echo reply", SocketKind::Datagram, Family::V6, p, kTarget6, {}, AnswerKind::EchoReply,
                 129, 0, kId, kSeq, kTarget6, "", 8, 44});
  }
  {
    // ICMPv6 errors off the queue keep their own type and code, here 1 and 1.
    c.push_back({"dgram6 queued prohibited", SocketKind::Datagram, Family::V6, req6, kTarget6,
                 ExtendedError(kOriginIcmp6, 1, 1, kRouter6), AnswerKind::Error, 1, 1, kId, kSeq, kRouter6,
                 kTarget6, 8});
  }
  {
    // Packet too big (type 2) counts as an error about the probe.
    c.push_back({"dgram6 queued packet too big", SocketKind::Datagram, Family::V6, req6, kTarget6,
                 ExtendedError(kOriginIcmp6, 2, 0, kRouter6), AnswerKind::Error, 2, 0, kId, kSeq, kRouter6,
                 kTarget6, 8});
  }
  {
    // Error-queue data counts only on datagram sockets; a raw socket with it gives NotOurs.
    c.push_back({"raw4 with error-queue data", SocketKind::Raw, Family::V4, req4, kTarget4,
                 ExtendedError(kOriginIcmp, 11, 0, kRouter4), AnswerKind::NotOurs});
  }
  return c;
}

// Parses the first len bytes of the case, and the first ee_len bytes of its error data when given.
// The span points into k.bytes, so the case must outlive the call.
ParsedAnswer Parse(const Case& k, std::size_t len, std::optional<std::size_t> ee_len = std::nullopt) {
  Received in;
  in.bytes = std::span<const std::uint8_t>(k.bytes.data(), len);
  in.kind = k.kind;
  in.family = k.family;
  if (!k.from.empty()) in.from = Addr(k.from);
  if (k.ee) in.extended_error = std::span<const std::uint8_t>(k.ee->data(), ee_len.value_or(k.ee->size()));
  return ParseAnswer(in);
}

// cut: bytes taken off the end of the packet.
void ExpectAnswer(const Case& k, const ParsedAnswer& a, std::size_t cut = 0) {
  // ASSERT stops at a wrong kind. NotOurs and Malformed carry nothing more to compare.
  ASSERT_EQ(a.kind, k.want);
  if (a.kind != AnswerKind::EchoReply && a.kind != AnswerKind::Error) return;
  EXPECT_EQ(a.type, k.type);
  EXPECT_EQ(a.code, k.code);
  EXPECT_EQ(a.id, k.id);
  EXPECT_EQ(a.seq, k.seq);
  EXPECT_EQ(a.sender.ToText(), k.sender);
  EXPECT_EQ(a.quoted_destination ? a.quoted_destination->ToText() : "", k.quoted_dst);
  if (a.kind == AnswerKind::EchoReply) {
    // The data are the echo's own bytes, up to where the message ends.
    const std::size_t lost = cut > k.trailing ? cut - k.trailing : 0;
    // Example: the trailing-bytes row cut by 6 loses 2 data bytes, so 44 - 2 = 42 are expected,
    // each 0x37.
    ASSERT_EQ(a.data.size(), k.data - lost);
    for (std::uint8_t b : a.data) EXPECT_EQ(b, 0x37);
  } else {
    // Errors carry no echo data.
    EXPECT_TRUE(a.data.empty());
  }
}

class ParserTable : public ::testing::TestWithParam<Case> {};

// Every row parsed whole.
TEST_P(ParserTable, GivesTheExpectedAnswer) { ExpectAnswer(GetParam(), Parse(GetParam(), GetParam().bytes.size())); }

// Every valid packet cut short at every length: below the answer's own
// length malformed (never a read past the end, which ASan would catch),
// from there on the same answer.
TEST(Parser, CutShortAtEveryLength) {
  for (const Case& k : Cases()) {
    // Rows without a shortest are skipped here.
    if (k.shortest == 0) continue;
    SCOPED_TRACE(k.name);
    for (std::size_t len = 0; len < k.bytes.size(); ++len) {
      SCOPED_TRACE("length " + std::to_string(len));
      const ParsedAnswer a = Parse(k, len);
      // Below the answer's own length only Malformed is allowed.
      if (len < k.shortest) {
        EXPECT_EQ(a.kind, AnswerKind::Malformed);
      } else {
        // The cut passed on is the number of bytes removed, so ExpectAnswer can work out the data
        // lost.
        ExpectAnswer(k, a, k.bytes.size() - len);
      }
    }
    // The packet is kept whole while the error data alone is cut.
    if (k.ee) {
      // The offender address needs its whole sockaddr.
      for (std::size_t len = 0; len < k.ee->size(); ++len) {
        SCOPED_TRACE("error data length " + std::to_string(len));
        EXPECT_EQ(Parse(k, k.bytes.size(), len).kind, AnswerKind::Malformed);
      }
    }
  }
}

// gtest test names may only hold letters, digits and underscores, so every other character of a
// row's name becomes '_'. Names must stay unique after that.
INSTANTIATE_TEST_SUITE_P(Packets, ParserTable, ::testing::ValuesIn(Cases()), [](const auto& info) {
  std::string n;
  for (char ch : info.param.name) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return n;
});

// Each row changes one thing of an answer to the probe below.
TEST(AnswersProbe, OnlyThisRequestFromItsTargetWithItsDataWhole) {
  const Bytes request = Request(Family::V4, kId, kSeq);
  // The probe remembers the request's data past its 8-byte header.
  const std::span<const std::uint8_t> sent = std::span(request).subspan(8);
  const Probe probe{kId, kSeq, Addr(kTarget4), sent};
  const Bytes same(sent.begin(), sent.end());
  Bytes changed = same, shorter = same, longer = same;
  // One bit flipped in data byte 20 is enough to refuse the match.
  changed[20] ^= 1;
  shorter.pop_back();
  longer.push_back(0x37);

  ParsedAnswer reply;
  reply.kind = AnswerKind::EchoReply;
  reply.id = kId;
  reply.seq = kSeq;
  reply.sender = Addr(kTarget4);
  // The error copy keeps id and seq, but its sender is the router and it carries the target as the
  // quoted destination.
  ParsedAnswer error = reply;
  error.kind = AnswerKind::Error;
  error.sender = Addr(kRouter4);
  error.quoted_destination = Addr(kTarget4);

  struct Row {
    const char* what;
    ParsedAnswer answer;
    Bytes data;
    bool want;
  };
  // Takes a copy and applies one change to it, so each row differs from the base answer in a
  // single field.
  auto with = [](ParsedAnswer a, auto change) {
    change(a);
    return a;
  };
  const Row rows[] = {
      {"echo reply from the target, data whole", reply, same, true},
      {"echo reply from another address", with(reply, [](auto& a) { a.sender = Addr(kRouter4); }), same, false},
      {"echo reply from the target's other family", with(reply, [](auto& a) { a.sender = Addr(kTarget6); }), same,
       false},
      {"echo reply, one data byte changed", reply, changed, false},
      {"echo reply, data one byte short", reply, shorter, false},
      {"echo reply, data one byte more", reply, longer, false},
      {"echo reply without data", reply, Bytes(), false},
      {"an earlier probe's echo reply", with(reply, [](auto& a) { a.seq = kSeq - 1; }), same, false},
      {"another client's echo reply", with(reply, [](auto& a) { a.id = kId ^ 1; }), same, false},
      {"error about a request to the target", error, Bytes(), true},
      {"error about a request to elsewhere",
       with(error, [](auto& a) { a.quoted_destination = Addr("198.18.3.3"); }), Bytes(), false},
      {"error without a quoted destination", with(error, [](auto& a) { a.quoted_destination.reset(); }), Bytes(),
       false},
      {"error about another sequence", with(error, [](auto& a) { a.seq = kSeq + 1; }), Bytes(), false},
  };
  for (const Row& r : rows) {
    ParsedAnswer a = r.answer;
    // Each row supplies its own data. The error rows use none, since an error is matched on its
    // quoted destination.
    a.data = r.data;
    EXPECT_EQ(AnswersProbe(a, probe), r.want) << r.what;
  }

  // Verdicts carry zero id and seq; a probe with those must still not match.
  const Probe zero{0, 0, Addr(kTarget4), {}};
  // Default-built verdicts of these kinds must not match even a probe whose id and seq are 0.
  for (AnswerKind k : {AnswerKind::NotOurs, AnswerKind::Malformed}) {
    ParsedAnswer v;
    v.kind = k;
    EXPECT_FALSE(AnswersProbe(v, zero));
  }
}

// Linux answers a probe of the unspecified address from its loopback one.
TEST(AnswersProbe, UnspecifiedTargetAnsweredFromLoopback) {
  // 44 bytes of 0x37, the data the probe and every reply below carry.
  const Bytes data(44, 0x37);
  const struct {
    const char *target, *from;
    bool want;
  } rows[] = {
      {"0.0.0.0", "127.0.0.1", true},
      {"0.0.0.0", "0.0.0.0", false},
      {"0.0.0.0", "127.0.0.2", false},
      {"::", "::1", true},
      {"::", "127.0.0.1", false},
      {"127.0.0.2", "127.0.0.2", true},
      {"127.0.0.2", "127.0.0.1", false},
  };
  for (const auto& r : rows) {
    const Probe probe{kId, kSeq, Addr(r.target).DeliveredTo(), data};
    ParsedAnswer reply;
    reply.kind = AnswerKind::EchoReply;
    reply.id = kId;
    reply.seq = kSeq;
    reply.sender = Addr(r.from);
    reply.data = data;
    EXPECT_EQ(AnswersProbe(reply, probe), r.want) << r.target << " answered from " << r.from;
  }
}

}  // namespace
