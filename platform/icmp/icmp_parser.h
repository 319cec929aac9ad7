// What an ICMP socket hands us, turned into an answer we can match against
// the probe we sent. Pure and bounds-checked: no socket calls, no state, so
// it can be table-tested and fuzzed on its own.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/icmp/ip_address.h"

namespace platform::icmp {

// Datagram ("ping") sockets get the ICMP message without IP header and the
// errors on the error queue; raw sockets get every ICMP packet of the
// namespace, IPv4 ones with their IP header.
enum class SocketKind : std::uint8_t { Datagram, Raw };

enum class AnswerKind : std::uint8_t {
  EchoReply,  // an echo reply; id/seq are the reply's
  Error,      // an ICMP error quoting an echo request; id/seq are the quoted ones
  NotOurs,    // well formed but no answer to an echo request of ours
  Malformed,  // too short or inconsistent
};

struct ParsedAnswer {
  AnswerKind kind = AnswerKind::Malformed;
  std::uint8_t type = 0;  // ICMP type and code of the answer (for datagram
  std::uint8_t code = 0;  // errors, those the kernel reported)
  std::uint16_t id = 0;
  std::uint16_t seq = 0;
  IpAddress sender;       // who answered: replier, or the error's sender
  // Errors: where the quoted request was going (always known for an
  // Error; its absence makes the message Malformed).
  std::optional<IpAddress> quoted_destination;
  // Echo replies: the data after the echo header, as far as the message
  // goes. Points into the Received bytes, so it lives as long as they do.
  std::span<const std::uint8_t> data;
};

struct Received {
  std::span<const std::uint8_t> bytes;  // what recvmsg() returned
  SocketKind kind = SocketKind::Datagram;
  Family family = Family::V4;
  // The recvmsg() source address: the replier, or for error-queue
  // messages the destination of the packet that failed.
  std::optional<IpAddress> from;
  // For error-queue messages: the IP_RECVERR / IPV6_RECVERR control data
  // (struct sock_extended_err followed by the offender's address).
  std::optional<std::span<const std::uint8_t>> extended_error;
};

ParsedAnswer ParseAnswer(const Received& in);

// The probe an answer has to belong to.
struct Probe {
  std::uint16_t id = 0;
  std::uint16_t seq = 0;
  // Where the request went, as the kernel delivers it (IpAddress::DeliveredTo).
  IpAddress target;
  // The request's echo data, as sent.
  std::span<const std::uint8_t> data;
};

// An answer to exactly this request, with the same identifier and sequence:
// an echo reply from the probed address itself carrying the request's data
// whole (same bytes, same length), or an error whose quoted request was
// going to the probed address. Anyone on the path can copy identifier and
// sequence; only the target can answer from its own address.
bool AnswersProbe(const ParsedAnswer& answer, const Probe& probe);

}  // namespace platform::icmp
