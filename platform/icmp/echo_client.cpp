#include "platform/icmp/echo_client.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <random>

#include "platform/icmp/arrival_time.h"
#include "platform/icmp/echo_request.h"
#include "platform/icmp/error_map.h"
#include "platform/icmp/host_resolver.h"
#include "platform/icmp/icmp_parser.h"
#include "platform/icmp/icmp_socket.h"
#include "platform/icmp/message_reader.h"
#include "platform/icmp/timestamp_keeper.h"

namespace platform {

using namespace icmp;
using Clock = std::chrono::steady_clock;

namespace {

// Raw sockets see every client's traffic, so each client needs its own
// identifier: a process-wide counter from a random start keeps them apart
// here and, most likely, from other programs'.
std::uint16_t NewIdentifier() {
  static std::atomic<std::uint32_t> next{std::random_device{}()};
  return static_cast<std::uint16_t>(next.fetch_add(1, std::memory_order_relaxed));
}

bool Send(const IcmpSocket& s, const IpAddress& to, const std::vector<std::uint8_t>& packet) {
  sockaddr_storage addr;
  const auto len = static_cast<socklen_t>(to.ToSockaddr(addr));
  const ssize_t n = sendto(s.fd(), packet.data(), packet.size(), 0,
                           reinterpret_cast<const sockaddr*>(&addr), len);
  return n == static_cast<ssize_t>(packet.size());
}

// The identifier the kernel gave a datagram socket: its local "port".
bool KernelIdentifier(const IcmpSocket& s, std::uint16_t& id) {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  if (getsockname(s.fd(), reinterpret_cast<sockaddr*>(&addr), &len) != 0) return false;
  if (addr.ss_family == AF_INET)
    id = ntohs(reinterpret_cast<const sockaddr_in*>(&addr)->sin_port);
  else if (addr.ss_family == AF_INET6)
    id = ntohs(reinterpret_cast<const sockaddr_in6*>(&addr)->sin6_port);
  else
    return false;
  return true;
}

}  // namespace

struct EchoClient::Impl {
  // First, so that stamps are on as early as can be before the first probe.
  TimestampKeeper stamps;
  std::uint16_t identifier = NewIdentifier();
  // Every probe gets its own sequence number, so a late answer to an
  // earlier probe never passes for the current one's.
  std::uint16_t next_sequence = 1;
  MessageReader reader;

  bool Run(EchoClient& c, const std::string& host);
};

EchoClient::EchoClient() : impl_(std::make_unique<Impl>()) {}
EchoClient::~EchoClient() = default;

bool EchoClient::Ping(const std::string& host) {
  PingTime = -1;
  ReplyFrom.clear();
  ReplyError = TICMPError::IE_Other;
  try {
    return impl_->Run(*this, host);
  } catch (...) {
    // Nothing may escape a probe; an allocation failure is no answer.
    PingTime = -1;
    ReplyFrom.clear();
    ReplyError = TICMPError::IE_Other;
    return false;
  }
}

bool EchoClient::Impl::Run(EchoClient& c, const std::string& host) {
  const std::optional<IpAddress> target = ResolveHost(host);
  if (!target) return false;

  // A socket per probe: datagram sockets then never hold an earlier
  // probe's late answers, and TTL changes cannot leak between probes.
  IcmpSocket socket = IcmpSocket::Open(target->family);
  if (!socket.valid() || !socket.SetTtl(c.TTL)) return false;

  icmp::Probe probe;
  probe.target = target->DeliveredTo();
  probe.seq = next_sequence++;
  probe.id = identifier;
  const std::vector<std::uint8_t> request = BuildEchoRequest(target->family, probe.id, probe.seq, c.PacketSize);
  if (request.empty()) return false;
  probe.data = std::span<const std::uint8_t>(request).subspan(kEchoHeaderSize);

  // The send time as close to sendto() as it can be taken.
  const ClockPair sent = ReadClocks();
  const Clock::time_point deadline = sent.steady + std::chrono::milliseconds(std::max(c.Timeout, 0));
  if (!Send(socket, *target, request)) return false;
  // On a datagram socket the kernel wrote its own identifier over ours.
  if (socket.kind() == SocketKind::Datagram && !KernelIdentifier(socket, probe.id)) return false;

  const bool datagram = socket.kind() == SocketKind::Datagram;
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd p{socket.fd(), POLLIN, 0};
    const int rc = poll(&p, 1, static_cast<int>(std::clamp<long long>(left, 0, INT_MAX)));
    if (rc < 0 && errno != EINTR) return false;
    if (rc > 0) {
      // Errors first: they sit on the error queue of datagram sockets.
      for (const bool error_queue : {true, false}) {
        if (error_queue && !datagram) continue;
        while (reader.Read(socket, error_queue) == MessageReader::Status::Got) {
          // The deadline is checked for every packet, so that a stream of
          // other ICMP cannot hold the probe past it. What arrived before
          // it still counts when read later; a packet that arrived after
          // it ends this queue's turn, since all behind it came later still.
          const Clock::time_point arrival = ArrivalTime(reader.kernel_stamp(), sent, reader.read_at());
          if (arrival >= deadline) break;
          const ParsedAnswer a = ParseAnswer(reader.message());
          if (!AnswersProbe(a, probe)) continue;  // not ours: keep waiting
          const auto rtt = std::chrono::duration_cast<std::chrono::milliseconds>(arrival - sent.steady);
          c.PingTime = static_cast<int>(std::clamp<long long>(rtt.count(), 0, INT_MAX));
          c.ReplyFrom = a.sender.ToText();
          c.ReplyError = a.kind == AnswerKind::EchoReply ? TICMPError::IE_NoError
                                                         : MapErrorAnswer(socket.family(), a.type, a.code);
          return c.ReplyError == TICMPError::IE_NoError;
        }
      }
    }
    if (Clock::now() >= deadline) return false;
  }
}

}  // namespace platform
