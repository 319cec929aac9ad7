// ICMP echo client: one probe at a time, the way the ping and traceroute
// workers use it. Every outcome goes through PingTime / ReplyFrom /
// ReplyError; a probe never throws.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// Kinds of answer, in this order.
enum class TICMPError {
  IE_NoError,       // an echo reply from the target
  IE_Other,         // no answer, or an answer of another kind
  IE_TTLExceed,     // time exceeded in transit
  IE_UnreachOther,
  IE_UnreachRoute,
  IE_UnreachAdmin,
  IE_UnreachAddr,
  IE_UnreachPort,
};

// Reverse name lookup, as the echo client's socket offers it.
class NameLookup {
 public:
  // The name registered for a non-empty address text; the address text
  // itself when it has none or the lookup fails. Empty in, empty out.
  std::string ResolveIPToName(const std::string& address) const;
};

class EchoClient {
 public:
  EchoClient();
  ~EchoClient();
  EchoClient(const EchoClient&) = delete;
  EchoClient& operator=(const EchoClient&) = delete;

  int Timeout = 5000;       // ms to wait for the answer to one probe
  int PacketSize = 32;      // echo data are PacketSize + 12 bytes of 0x37
  std::uint8_t TTL = 128;   // TTL / hop limit of the following probes

  // One probe of host (resolved anew each time). The result is whether an
  // echo reply came; callers normally look at the three fields instead.
  bool Ping(const std::string& host);

  int PingTime = -1;        // whole ms, 0 under one ms, -1 without answer
  std::string ReplyFrom;    // answering address as numeric text, or empty
  TICMPError ReplyError = TICMPError::IE_Other;

  const NameLookup& Sock() const { return sock_; }

 private:
  NameLookup sock_;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
