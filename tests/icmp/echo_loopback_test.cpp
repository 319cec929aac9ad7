// The echo client on loopback, in a namespace of its own (in_netns.sh)
// whose ping group range decides between datagram and raw sockets.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/capability.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/icmp/arrival_time.h"
#include "platform/icmp/echo_client.h"
#include "platform/icmp/echo_request.h"
#include "platform/icmp/icmp_parser.h"
#include "platform/icmp/icmp_socket.h"
#include "platform/icmp/message_reader.h"
#include "platform/icmp/timestamp_keeper.h"

namespace {

using platform::EchoClient;
using platform::TICMPError;
using namespace platform::icmp;
using Clock = std::chrono::steady_clock;

// Set by the test's CMake entry to what the namespace should give us.
std::string Expected() {
  const char* v = std::getenv("TARVEX_EXPECT_SOCKET");
  return v ? v : "";
}

#define REQUIRE_OWN_NAMESPACE()                                                        \
  do {                                                                                 \
    if (Expected().empty()) GTEST_SKIP() << "runs only through in_netns.sh (as root)"; \
  } while (0)

// Whether CAP_NET_RAW is in the calling thread's effective set.
bool NetRawEffective() {
  cap_t caps = cap_get_proc();
  cap_flag_value_t v = CAP_CLEAR;
  cap_get_flag(caps, CAP_NET_RAW, CAP_EFFECTIVE, &v);
  cap_free(caps);
  return v == CAP_SET;
}

void WriteSysctl(const std::string& path, const std::string& value) {
  std::ofstream f(path);
  f << value;
  ASSERT_TRUE(f.good()) << path;
}

TEST(EchoLoopback, SocketKindFollowsThePingGroupRange) {
  REQUIRE_OWN_NAMESPACE();
  const SocketKind want = Expected() == "raw" ? SocketKind::Raw : SocketKind::Datagram;
  for (Family f : {Family::V4, Family::V6}) {
    IcmpSocket s = IcmpSocket::Open(f);
    ASSERT_TRUE(s.valid());
    EXPECT_EQ(s.kind(), want);
  }
}

TEST(EchoLoopback, EchoReplyFromBothLoopbacks) {
  REQUIRE_OWN_NAMESPACE();
  for (const char* host : {"127.0.0.1", "::1"}) {
    EchoClient c;
    c.Timeout = 2000;
    bool saw_zero = false;
    for (int i = 0; i < 50 && !saw_zero; ++i) {
      EXPECT_TRUE(c.Ping(host)) << host;
      EXPECT_EQ(c.ReplyError, TICMPError::IE_NoError) << host;
      EXPECT_EQ(c.ReplyFrom, host);
      EXPECT_GE(c.PingTime, 0);
      saw_zero |= c.PingTime == 0;
    }
    EXPECT_TRUE(saw_zero) << host << ": loopback answers well under a millisecond";
  }
}

// Linux delivers a probe of the unspecified address to this host, which
// answers from its loopback address: that reply is the target's. A datagram
// ICMPv6 socket refuses to send to "::" (ENETUNREACH), a raw one sends to ::1.
TEST(EchoLoopback, UnspecifiedAddressIsAnsweredFromLoopback) {
  REQUIRE_OWN_NAMESPACE();
  const bool raw = Expected() == "raw";
  const struct {
    const char* host;
    const char* from;  // "" for no answer
  } rows[] = {{"0.0.0.0", "127.0.0.1"}, {"::", raw ? "::1" : ""}};
  for (const auto& r : rows) {
    EchoClient c;
    c.Timeout = 2000;
    const auto t0 = Clock::now();
    EXPECT_EQ(c.Ping(r.host), *r.from != '\0') << r.host;
    EXPECT_EQ(c.ReplyFrom, r.from) << r.host;
    if (*r.from) {
      EXPECT_EQ(c.ReplyError, TICMPError::IE_NoError) << r.host;
      EXPECT_GE(c.PingTime, 0) << r.host;
    } else {
      EXPECT_EQ(c.PingTime, -1) << r.host;
      EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(1000)) << r.host << ": refused at once";
    }
  }
}

// The kernel stamps a packet when it comes in: a reply read 100 ms late
// still arrived well under a millisecond after the request left, on every
// fresh socket, from the first on, once a keeper holds stamps on (as the
// echo client does from its creation).
TEST(EchoLoopback, KernelStampTimesTheArrivalNotTheRead) {
  REQUIRE_OWN_NAMESPACE();
  const TimestampKeeper keeper;
  ASSERT_TRUE(keeper.on());
  for (Family f : {Family::V4, Family::V6}) {
    sockaddr_storage to{};
    socklen_t len;
    if (f == Family::V4) {
      auto* sin = reinterpret_cast<sockaddr_in*>(&to);
      sin->sin_family = AF_INET;
      sin->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      len = sizeof *sin;
    } else {
      auto* sin6 = reinterpret_cast<sockaddr_in6*>(&to);
      sin6->sin6_family = AF_INET6;
      sin6->sin6_addr = in6addr_loopback;
      len = sizeof *sin6;
    }
    for (std::uint16_t seq = 1; seq <= 5; ++seq) {
      SCOPED_TRACE((f == Family::V4 ? "IPv4 probe " : "IPv6 probe ") + std::to_string(seq));
      IcmpSocket s = IcmpSocket::Open(f);
      ASSERT_TRUE(s.valid());
      const std::vector<std::uint8_t> request = BuildEchoRequest(f, 0x7a7a, seq, 32);
      const ClockPair sent = ReadClocks();
      ASSERT_EQ(sendto(s.fd(), request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&to), len),
                static_cast<ssize_t>(request.size()));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      MessageReader reader;
      bool replied = false;
      while (!replied && reader.Read(s, false) == MessageReader::Status::Got) {
        if (ParseAnswer(reader.message()).kind != AnswerKind::EchoReply) continue;  // raw sockets see the request too
        replied = true;
        ASSERT_TRUE(reader.kernel_stamp().has_value());
        EXPECT_LT(ArrivalTime(reader.kernel_stamp(), sent, reader.read_at()) - sent.steady,
                  std::chrono::milliseconds(50));
        EXPECT_GE(reader.read_at().steady - sent.steady, std::chrono::milliseconds(100));
      }
      EXPECT_TRUE(replied);
    }
  }
}

TEST(EchoLoopback, PacketSizesAtTheEnds) {
  REQUIRE_OWN_NAMESPACE();
  EchoClient c;
  c.Timeout = 2000;
  for (int size : {0, 4000}) {
    c.PacketSize = size;
    EXPECT_TRUE(c.Ping("127.0.0.1")) << size;
    EXPECT_TRUE(c.Ping("::1")) << size;
  }
  c.PacketSize = -1;
  EXPECT_FALSE(c.Ping("127.0.0.1"));
  EXPECT_EQ(c.PingTime, -1);
  EXPECT_EQ(c.ReplyFrom, "");
  EXPECT_EQ(c.ReplyError, TICMPError::IE_Other);
}

// Raw sockets see each other's replies; each client must keep to its own.
TEST(EchoLoopback, TwoClientsAtOnceGetTheirOwnAnswers) {
  REQUIRE_OWN_NAMESPACE();
  // A reply can be dropped now and then when the machine is busy (the
  // loopback backlog is shared with every namespace's traffic); that is a
  // lost answer, not a wrong one. Taking another client's answer is the
  // fault this test looks for, so that must never happen.
  auto run = [](const char* host, int& wrong, int& lost) {
    EchoClient c;
    c.Timeout = 2000;
    for (int i = 0; i < 200; ++i) {
      c.Ping(host);
      if (c.PingTime == -1 && c.ReplyFrom.empty())
        ++lost;
      else if (c.ReplyError != TICMPError::IE_NoError || c.ReplyFrom != host)
        ++wrong;
    }
  };
  int wrong_a = 0, wrong_b = 0, lost_a = 0, lost_b = 0;
  std::thread a(run, "127.0.0.1", std::ref(wrong_a), std::ref(lost_a));
  std::thread b(run, "127.0.0.2", std::ref(wrong_b), std::ref(lost_b));
  a.join();
  b.join();
  EXPECT_EQ(wrong_a, 0);
  EXPECT_EQ(wrong_b, 0);
  EXPECT_LE(lost_a, 2);
  EXPECT_LE(lost_b, 2);
}

TEST(EchoLoopback, SilenceGivesNoAnswerAfterTheTimeout) {
  REQUIRE_OWN_NAMESPACE();
  const struct {
    const char* host;
    const char* sysctl;
  } rows[] = {{"127.0.0.1", "/proc/sys/net/ipv4/icmp_echo_ignore_all"},
              {"::1", "/proc/sys/net/ipv6/icmp/echo_ignore_all"}};
  for (const auto& r : rows) {
    WriteSysctl(r.sysctl, "1");
    EchoClient c;
    c.Timeout = 300;
    const auto t0 = Clock::now();
    EXPECT_FALSE(c.Ping(r.host));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
    WriteSysctl(r.sysctl, "0");
    EXPECT_EQ(c.PingTime, -1) << r.host;
    EXPECT_EQ(c.ReplyFrom, "") << r.host;
    EXPECT_EQ(c.ReplyError, TICMPError::IE_Other) << r.host;
    EXPECT_GE(took, 300) << r.host;
    EXPECT_LT(took, 3000) << r.host;
    // The result fields start afresh at the next probe.
    EXPECT_TRUE(c.Ping(r.host));
  }
}

TEST(EchoLoopback, NoRouteGivesNoAnswerAtOnce) {
  REQUIRE_OWN_NAMESPACE();
  for (const char* host : {"198.18.0.1", "2001:db8::1"}) {
    EchoClient c;
    c.Timeout = 5000;
    const auto t0 = Clock::now();
    EXPECT_FALSE(c.Ping(host));
    EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(1000)) << host;
    EXPECT_EQ(c.PingTime, -1);
    EXPECT_EQ(c.ReplyFrom, "");
    EXPECT_EQ(c.ReplyError, TICMPError::IE_Other);
  }
}

// Each on a thread of its own: capabilities belong to the thread.
TEST(EchoLoopback, NetRawIsEffectiveOnlyWhileASocketOpens) {
  REQUIRE_OWN_NAMESPACE();
  bool before = false, answered = false, after = true;
  std::thread t([&] {
    before = NetRawEffective();
    EchoClient c;
    c.Timeout = 2000;
    answered = c.Ping("127.0.0.1");
    after = NetRawEffective();
  });
  t.join();
  EXPECT_TRUE(answered);
  if (Expected() == "raw") {
    EXPECT_FALSE(after) << "CAP_NET_RAW left in the effective set after opening";
  } else {
    EXPECT_EQ(after, before) << "datagram sockets need no privilege change";
  }
}

TEST(EchoLoopback, WithoutNetRawOnlyDatagramSocketsAnswer) {
  REQUIRE_OWN_NAMESPACE();
  bool dropped = false, answered = true;
  long long took = 0;
  std::thread t([&] {
    cap_t caps = cap_get_proc();
    cap_value_t net_raw = CAP_NET_RAW;
    cap_set_flag(caps, CAP_EFFECTIVE, 1, &net_raw, CAP_CLEAR);
    cap_set_flag(caps, CAP_PERMITTED, 1, &net_raw, CAP_CLEAR);
    dropped = cap_set_proc(caps) == 0;
    cap_free(caps);
    EchoClient c;
    c.Timeout = 5000;
    const auto t0 = Clock::now();
    answered = c.Ping("127.0.0.1");
    took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
    if (!answered) {
      EXPECT_EQ(c.PingTime, -1);
      EXPECT_EQ(c.ReplyFrom, "");
      EXPECT_EQ(c.ReplyError, TICMPError::IE_Other);
    }
  });
  t.join();
  ASSERT_TRUE(dropped);
  if (Expected() == "raw") {
    EXPECT_FALSE(answered) << "no socket can be had: no answer";
    EXPECT_LT(took, 1000) << "and at once, not after the time-out";
  } else {
    EXPECT_TRUE(answered);
  }
}

}  // namespace
