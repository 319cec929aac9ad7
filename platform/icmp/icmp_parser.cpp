#include "platform/icmp/icmp_parser.h"

#include "platform/icmp/echo_request.h"

#include <sys/socket.h>

#include <algorithm>
#include <cstring>

namespace platform::icmp {
namespace {

// ICMP message types we act on.
constexpr std::uint8_t kV4EchoReply = 0;
constexpr std::uint8_t kV4DestUnreach = 3;
constexpr std::uint8_t kV4SourceQuench = 4;
constexpr std::uint8_t kV4Echo = 8;
constexpr std::uint8_t kV4TimeExceeded = 11;
constexpr std::uint8_t kV4ParamProblem = 12;
constexpr std::uint8_t kV6DestUnreach = 1;
constexpr std::uint8_t kV6ParamProblem = 4;
constexpr std::uint8_t kV6EchoRequest = 128;
constexpr std::uint8_t kV6EchoReply = 129;

constexpr std::uint8_t kProtoIcmp = 1;
constexpr std::uint8_t kProtoIcmpV6 = 58;

constexpr std::uint8_t kEeOriginIcmp = 2;   // SO_EE_ORIGIN_ICMP
constexpr std::uint8_t kEeOriginIcmp6 = 3;  // SO_EE_ORIGIN_ICMP6
constexpr std::size_t kEeSize = 16;         // sizeof(struct sock_extended_err)

constexpr std::size_t kEchoHeader = kEchoHeaderSize;
constexpr std::size_t kIp6Header = 40;

using Bytes = std::span<const std::uint8_t>;

std::uint16_t Be16(Bytes b, std::size_t at) {
  return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}

ParsedAnswer Verdict(AnswerKind kind) {
  ParsedAnswer a;
  a.kind = kind;
  return a;
}

// Only these types quote the packet that caused them. Redirects do too,
// but the packet was forwarded anyway, so they answer nothing.
bool IsErrorType(Family f, std::uint8_t type) {
  if (f == Family::V4)
    return type == kV4DestUnreach || type == kV4SourceQuench ||
           type == kV4TimeExceeded || type == kV4ParamProblem;
  return type >= kV6DestUnreach && type <= kV6ParamProblem;
}

bool ChecksumOk(Bytes b) { return InternetChecksum(b.data(), b.size()) == 0; }

// The echo header of a quoted request: its type decides whether it is an
// echo request at all; id and seq go into the answer.
ParsedAnswer QuotedEcho(Bytes echo, std::uint8_t request_type, ParsedAnswer a) {
  if (echo.size() < kEchoHeader) return Verdict(AnswerKind::Malformed);
  if (echo[0] != request_type) return Verdict(AnswerKind::NotOurs);
  a.kind = AnswerKind::Error;
  a.id = Be16(echo, 4);
  a.seq = Be16(echo, 6);
  return a;
}

// An IPv4 header + at least the echo header, as routers quote it.
ParsedAnswer QuotedV4(Bytes q, ParsedAnswer a) {
  if (q.size() < 20) return Verdict(AnswerKind::Malformed);
  const std::size_t ihl = static_cast<std::size_t>(q[0] & 0x0f) * 4;
  if ((q[0] >> 4) != 4 || ihl < 20 || q.size() < ihl) return Verdict(AnswerKind::Malformed);
  if (q[9] != kProtoIcmp) return Verdict(AnswerKind::NotOurs);
  // A later fragment carries no echo header.
  if ((Be16(q, 6) & 0x1fff) != 0) return Verdict(AnswerKind::NotOurs);
  a.quoted_destination = IpAddress::V4(&q[16]);
  return QuotedEcho(q.subspan(ihl), kV4Echo, a);
}

// An IPv6 header, its extension headers, then the echo header.
ParsedAnswer QuotedV6(Bytes q, ParsedAnswer a) {
  if (q.size() < kIp6Header || (q[0] >> 4) != 6) return Verdict(AnswerKind::Malformed);
  a.quoted_destination = IpAddress::V6(&q[24]);
  std::uint8_t next = q[6];
  std::size_t at = kIp6Header;
  // Each step moves on by at least 8 bytes, so this ends.
  while (next != kProtoIcmpV6) {
    std::size_t len = 0;
    switch (next) {
      case 0:   // hop-by-hop options
      case 43:  // routing
      case 60:  // destination options
        if (q.size() < at + 2) return Verdict(AnswerKind::Malformed);
        len = (static_cast<std::size_t>(q[at + 1]) + 1) * 8;
        break;
      case 44:  // fragment
        if (q.size() < at + 8) return Verdict(AnswerKind::Malformed);
        if ((Be16(q, at + 2) & 0xfff8) != 0) return Verdict(AnswerKind::NotOurs);
        len = 8;
        break;
      case 51:  // authentication header
        if (q.size() < at + 2) return Verdict(AnswerKind::Malformed);
        len = (static_cast<std::size_t>(q[at + 1]) + 2) * 4;
        break;
      default:  // another protocol, ESP or no next header
        return Verdict(AnswerKind::NotOurs);
    }
    if (q.size() < at + len) return Verdict(AnswerKind::Malformed);
    next = q[at];
    at += len;
  }
  return QuotedEcho(q.subspan(at), kV6EchoRequest, a);
}

// An ICMP message without IP header, its sender known from elsewhere.
ParsedAnswer Message(Bytes m, Family f, const IpAddress& sender, bool raw) {
  if (m.size() < kEchoHeader) return Verdict(AnswerKind::Malformed);
  ParsedAnswer a;
  a.type = m[0];
  a.code = m[1];
  a.sender = sender;
  if (m[0] == (f == Family::V4 ? kV4EchoReply : kV6EchoReply)) {
    a.kind = AnswerKind::EchoReply;
    a.id = Be16(m, 4);
    a.seq = Be16(m, 6);
    a.data = m.subspan(kEchoHeader);
    return a;
  }
  // Datagram sockets get only echo replies here; errors use the error queue.
  if (!raw || !IsErrorType(f, m[0])) return Verdict(AnswerKind::NotOurs);
  const Bytes quoted = m.subspan(kEchoHeader);
  return f == Family::V4 ? QuotedV4(quoted, a) : QuotedV6(quoted, a);
}

ParsedAnswer RawV4(Bytes p) {
  if (p.size() < 20) return Verdict(AnswerKind::Malformed);
  const std::size_t ihl = static_cast<std::size_t>(p[0] & 0x0f) * 4;
  if ((p[0] >> 4) != 4 || ihl < 20 || p.size() < ihl) return Verdict(AnswerKind::Malformed);
  const std::size_t total = Be16(p, 2);
  if (total < ihl || total > p.size()) return Verdict(AnswerKind::Malformed);
  if (p[9] != kProtoIcmp) return Verdict(AnswerKind::NotOurs);
  const Bytes icmp = p.subspan(ihl, total - ihl);
  // Raw sockets see packets before the stack has checked them.
  if (icmp.size() < kEchoHeader || !ChecksumOk(icmp)) return Verdict(AnswerKind::Malformed);
  return Message(icmp, Family::V4, IpAddress::V4(&p[12]), true);
}

// An error-queue message: the kernel has taken the ICMP error apart into
// sock_extended_err; the payload is our own request as the error quoted it.
ParsedAnswer Queued(const Received& in, Bytes ee) {
  if (ee.size() < kEeSize) return Verdict(AnswerKind::Malformed);
  const std::uint8_t origin = ee[4];
  if (origin != (in.family == Family::V4 ? kEeOriginIcmp : kEeOriginIcmp6))
    return Verdict(AnswerKind::NotOurs);  // a local error, not an answer
  ParsedAnswer a;
  a.type = ee[5];
  a.code = ee[6];
  if (!IsErrorType(in.family, a.type)) return Verdict(AnswerKind::NotOurs);

  const Bytes off = ee.subspan(kEeSize);
  if (off.size() < sizeof(sa_family_t)) return Verdict(AnswerKind::Malformed);
  sa_family_t af;
  std::memcpy(&af, off.data(), sizeof af);
  if (af == AF_INET && off.size() >= 16) {
    a.sender = IpAddress::V4(&off[4]);
  } else if (af == AF_INET6 && off.size() >= 28) {
    std::uint32_t scope;
    std::memcpy(&scope, &off[24], sizeof scope);
    a.sender = IpAddress::V6(&off[8], scope);
  } else {
    return Verdict(AnswerKind::Malformed);  // no sender to name
  }
  // The kernel strips the quoted IP header before it queues the error
  // (the payload starts at the quoted echo header), so its version and
  // fragment offset cannot be checked here as on raw sockets; the quoted
  // destination comes as the message's source address.
  if (!in.from) return Verdict(AnswerKind::Malformed);
  const ParsedAnswer q = QuotedEcho(in.bytes, in.family == Family::V4 ? kV4Echo : kV6EchoRequest, a);
  if (q.kind != AnswerKind::Error) return q;
  ParsedAnswer out = q;
  out.quoted_destination = in.from;
  return out;
}

}  // namespace

ParsedAnswer ParseAnswer(const Received& in) {
  if (in.extended_error) {
    if (in.kind != SocketKind::Datagram) return Verdict(AnswerKind::NotOurs);
    return Queued(in, *in.extended_error);
  }
  if (in.kind == SocketKind::Raw && in.family == Family::V4) return RawV4(in.bytes);
  if (!in.from) return Verdict(AnswerKind::Malformed);
  return Message(in.bytes, in.family, *in.from, in.kind == SocketKind::Raw);
}

bool AnswersProbe(const ParsedAnswer& answer, const Probe& probe) {
  if (answer.id != probe.id || answer.seq != probe.seq) return false;
  switch (answer.kind) {
    case AnswerKind::EchoReply:
      return answer.sender.SameAddress(probe.target) && std::ranges::equal(answer.data, probe.data);
    case AnswerKind::Error:
      return answer.quoted_destination && answer.quoted_destination->SameAddress(probe.target);
    default:
      return false;
  }
}

}  // namespace platform::icmp
