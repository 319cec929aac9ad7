// The echo client in the network lab: replies across the routers, each
// router's time-exceeded, the error makers, silence, names (international
// ones too), added latency, late replies, concurrent clients, forged
// answers and floods from a router, what the kernel hands over, and
// iputils ping / traceroute as a cross-check. Run once with datagram
// sockets and once with raw ones (--expect-socket=datagram|raw).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <locale.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/icmp/echo_client.h"
#include "platform/icmp/echo_request.h"
#include "platform/icmp/icmp_parser.h"
#include "platform/icmp/icmp_socket.h"
#include "platform/icmp/message_reader.h"
#include "tests/lab/lab_env.h"

namespace {

using platform::EchoClient;
using platform::TICMPError;
using namespace platform::icmp;
using Clock = std::chrono::steady_clock;

std::string g_expect_socket;  // from --expect-socket=

long long MsSince(Clock::time_point t0) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
}

// Output and exit status of a shell command (lab-made arguments only).
struct Output {
  std::string text;
  int status = -1;
};
Output RunShell(const std::string& cmd) {
  Output out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out.text += buf;
  const int rc = pclose(p);
  out.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

class EchoLab : public ::testing::Test {
 protected:
  void SetUp() override {
    TARVEX_REQUIRE_LAB_OR_SKIP();
    env = lab::Env::fromEnvironment();
    ASSERT_EQ(env.routers.size(), 3u) << "these tests expect the default three routers";
  }

  static void ExpectNoAnswer(const EchoClient& c, const std::string& what) {
    EXPECT_EQ(c.PingTime, -1) << what;
    EXPECT_EQ(c.ReplyFrom, "") << what;
    EXPECT_EQ(c.ReplyError, TICMPError::IE_Other) << what;
  }

  lab::Env env;
};

TEST_F(EchoLab, SocketKindIsTheOneThisLabAllows) {
  ASSERT_FALSE(g_expect_socket.empty()) << "pass --expect-socket=datagram|raw";
  const SocketKind want = g_expect_socket == "raw" ? SocketKind::Raw : SocketKind::Datagram;
  for (Family f : {Family::V4, Family::V6}) {
    IcmpSocket s = IcmpSocket::Open(f);
    ASSERT_TRUE(s.valid());
    EXPECT_EQ(s.kind(), want) << (f == Family::V4 ? "IPv4" : "IPv6");
  }
}

TEST_F(EchoLab, EchoReplyAcrossTheRouters) {
  EchoClient c;
  c.Timeout = 2000;
  for (const std::string& host : {env.server4, env.server6, env.noname4, env.noname6}) {
    EXPECT_TRUE(c.Ping(host)) << host;
    EXPECT_EQ(c.ReplyError, TICMPError::IE_NoError) << host;
    EXPECT_EQ(c.ReplyFrom, host);
    EXPECT_GE(c.PingTime, 0) << host;
  }
}

TEST_F(EchoLab, NamesResolveAnewToTheirFirstAddress) {
  EchoClient c;
  c.Timeout = 2000;
  const struct {
    std::string name, want;
  } rows[] = {
      {env.serverName, env.server4},   // both families: IPv4 first
      {env.server6Name, env.server6},  // IPv6 only
      {env.routers[1].name, env.routers[1].addr4},
      {env.idnName, env.idn4},     // "señor.lab.test", in UTF-8 as the window hands it over
      {env.idnAceName, env.idn4},  // its ASCII form as it stands
  };
  for (const auto& r : rows) {
    EXPECT_TRUE(c.Ping(r.name)) << r.name;
    EXPECT_EQ(c.ReplyFrom, r.want) << r.name;
  }
}

TEST_F(EchoLab, TtlGivesEachRouterThenTheServer) {
  EchoClient c;
  c.Timeout = 2000;
  for (bool v6 : {false, true}) {
    const std::string target = v6 ? env.server6 : env.server4;
    for (int ttl = 1; ttl <= 3; ++ttl) {
      c.TTL = static_cast<std::uint8_t>(ttl);
      EXPECT_FALSE(c.Ping(target));
      const std::string router = v6 ? env.routers[ttl - 1].addr6 : env.routers[ttl - 1].addr4;
      EXPECT_EQ(c.ReplyError, TICMPError::IE_TTLExceed) << target << " TTL " << ttl;
      EXPECT_EQ(c.ReplyFrom, router) << target << " TTL " << ttl;
      EXPECT_GE(c.PingTime, 0);
    }
    c.TTL = 4;
    EXPECT_TRUE(c.Ping(target));
    EXPECT_EQ(c.ReplyFrom, target);
  }
}

TEST_F(EchoLab, ErrorMakersGiveTheirUnreachableKinds) {
  EchoClient c;
  c.Timeout = 4000;
  const auto& last = env.routers.back();
  const struct {
    std::string host, from;
    TICMPError want;
  } rows[] = {
      {env.unreach4, last.addr4, TICMPError::IE_UnreachAddr},    // host unreachable
      {env.prohibit4, last.addr4, TICMPError::IE_UnreachAdmin},  // communication prohibited
      {env.unreach6, last.addr6, TICMPError::IE_UnreachRoute},   // no route
      {env.prohibit6, last.addr6, TICMPError::IE_UnreachAdmin},  // administratively prohibited
  };
  for (const auto& r : rows) {
    EXPECT_FALSE(c.Ping(r.host)) << r.host;
    EXPECT_EQ(c.ReplyError, r.want) << r.host;
    EXPECT_EQ(c.ReplyFrom, r.from) << r.host;
    EXPECT_GE(c.PingTime, 0) << r.host;
  }
}

TEST_F(EchoLab, SilenceGivesNoAnswerAfterTheTimeout) {
  EchoClient c;
  c.Timeout = 500;
  for (const std::string& host : {env.blackhole4, env.blackhole6}) {
    const auto t0 = Clock::now();
    EXPECT_FALSE(c.Ping(host));
    const auto took = MsSince(t0);
    ExpectNoAnswer(c, host);
    EXPECT_GE(took, 500) << host;
    EXPECT_LT(took, 5000) << host;
  }
  // A router that keeps its time-exceeded to itself: no answer for its hop.
  ASSERT_EQ(env.control("silence 2 on"), 0);
  c.TTL = 2;
  for (const std::string& host : {env.server4, env.server6}) {
    c.Ping(host);
    ExpectNoAnswer(c, "silent router 2 towards " + host);
  }
  ASSERT_EQ(env.control("silence 2 off"), 0);
  c.Ping(env.server4);
  EXPECT_EQ(c.ReplyFrom, env.routers[1].addr4);
}

TEST_F(EchoLab, NoAddressGivesNoAnswerAtOnce) {
  EchoClient c;
  c.Timeout = 5000;
  for (const std::string& host : {std::string("no-such-host.lab.test"), std::string("")}) {
    const auto t0 = Clock::now();
    EXPECT_FALSE(c.Ping(host));
    EXPECT_LT(MsSince(t0), 1000) << "'" << host << "'";
    ExpectNoAnswer(c, "'" + host + "'");
  }
}

TEST_F(EchoLab, SubMillisecondAnswersCountAsZero) {
  EchoClient c;
  c.Timeout = 2000;
  for (const std::string& host : {env.server4, env.server6}) {
    bool zero = false;
    for (int i = 0; i < 50 && !zero; ++i) {
      c.Ping(host);
      zero = c.ReplyError == TICMPError::IE_NoError && c.PingTime == 0;
    }
    EXPECT_TRUE(zero) << host << ": the lab answers in about 0.1 ms";
  }
}

TEST_F(EchoLab, AddedLatencyShowsInPingTime) {
  constexpr int kDelay = 40;
  ASSERT_EQ(env.control("delay " + std::to_string(kDelay)), 0);
  EchoClient c;
  c.Timeout = 2000;
  for (const std::string& host : {env.server4, env.server6}) {
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(c.Ping(host)) << host;
      EXPECT_GE(c.PingTime, kDelay) << host;
      EXPECT_LT(c.PingTime, kDelay + 500) << host;
    }
  }
  EXPECT_EQ(env.control("delay off"), 0);
}

// The first probe times out; its reply comes while the second one waits.
// The second must keep waiting for its own reply, a whole delay later.
TEST_F(EchoLab, LateReplyIsNotTakenByTheNextProbe) {
  constexpr int kDelay = 600;
  EchoClient c;
  // Neighbours known beforehand, so that no first reply is held up more.
  ASSERT_TRUE(c.Ping(env.server4));
  ASSERT_TRUE(c.Ping(env.server6));
  ASSERT_EQ(env.control("delay " + std::to_string(kDelay)), 0);
  for (const std::string& host : {env.server4, env.server6}) {
    c.Timeout = 400;
    EXPECT_FALSE(c.Ping(host));
    ExpectNoAnswer(c, "first probe to " + host);
    c.Timeout = 3000;
    EXPECT_TRUE(c.Ping(host)) << host;
    EXPECT_GE(c.PingTime, kDelay) << host << ": took the earlier probe's late reply";
  }
  EXPECT_EQ(env.control("delay off"), 0);
}

// Ping and traceroute run at once in the program; here three clients and
// an iputils ping of another process share the namespace's ICMP.
TEST_F(EchoLab, ConcurrentClientsGetOnlyTheirOwnAnswers) {
  FILE* other = popen(("exec ping -q -n -i 0.005 -c 200 " + env.server4 + " >/dev/null 2>&1").c_str(), "r");
  ASSERT_NE(other, nullptr);
  struct Job {
    std::string host;
    int ttl;
    TICMPError want;
    std::string from;
    int wrong = 0;
    int lost = 0;
  };
  std::vector<Job> jobs = {
      {env.server4, 128, TICMPError::IE_NoError, env.server4},
      {env.server4, 1, TICMPError::IE_TTLExceed, env.routers[0].addr4},
      {env.server6, 2, TICMPError::IE_TTLExceed, env.routers[1].addr6},
  };
  std::vector<std::thread> threads;
  for (Job& j : jobs) {
    threads.emplace_back([&j] {
      EchoClient c;
      c.Timeout = 2000;
      c.TTL = static_cast<std::uint8_t>(j.ttl);
      for (int i = 0; i < 150; ++i) {
        c.Ping(j.host);
        // A packet dropped on a busy machine is a lost answer; another
        // client's answer taken for ours is the fault looked for here.
        if (c.PingTime == -1 && c.ReplyFrom.empty())
          ++j.lost;
        else if (c.ReplyError != j.want || c.ReplyFrom != j.from)
          ++j.wrong;
      }
    });
  }
  for (auto& t : threads) t.join();
  pclose(other);
  for (const Job& j : jobs) {
    EXPECT_EQ(j.wrong, 0) << j.host << " TTL " << j.ttl;
    EXPECT_LE(j.lost, 2) << j.host << " TTL " << j.ttl;
  }
}

TEST_F(EchoLab, ReverseLookupsGiveLabNamesOrTheAddress) {
  EchoClient c;
  for (const auto& r : env.routers) {
    EXPECT_EQ(c.Sock().ResolveIPToName(r.addr4), r.name);
    EXPECT_EQ(c.Sock().ResolveIPToName(r.addr6), r.name);
  }
  EXPECT_EQ(c.Sock().ResolveIPToName(env.server4), env.serverName);
  EXPECT_EQ(c.Sock().ResolveIPToName(env.noname4), env.noname4);
  EXPECT_EQ(c.Sock().ResolveIPToName(env.noname6), env.noname6);
  EXPECT_EQ(c.Sock().ResolveIPToName(""), "");
}

// What iputils ping says about one probe: the answering address ("" for
// none) and whether it was an echo reply.
struct PeerAnswer {
  std::string from;
  bool reply = false;
};
PeerAnswer PeerPing(const std::string& host, int ttl) {
  const Output o = RunShell("ping -n -c 1 -W 0.5 -t " + std::to_string(ttl) + " " + host + " 2>&1");
  std::smatch m;
  static const std::regex reply(R"(bytes from ([0-9a-fA-F:.]+):)");
  static const std::regex error(R"(\nFrom ([0-9a-fA-F:.]+)[ :])");
  if (std::regex_search(o.text, m, reply)) return {m[1], true};
  if (std::regex_search(o.text, m, error)) return {m[1], false};
  return {};
}

TEST_F(EchoLab, SameAnswersAsIputilsPing) {
  EchoClient c;
  c.Timeout = 500;
  std::vector<std::pair<std::string, int>> probes;
  for (const std::string& host : {env.server4, env.server6}) {
    for (int ttl = 1; ttl <= 4; ++ttl) probes.emplace_back(host, ttl);
  }
  for (const std::string& host :
       {env.unreach4, env.prohibit4, env.blackhole4, env.unreach6, env.prohibit6, env.blackhole6}) {
    probes.emplace_back(host, 64);
  }
  for (const auto& [host, ttl] : probes) {
    SCOPED_TRACE(host + " TTL " + std::to_string(ttl));
    const PeerAnswer peer = PeerPing(host, ttl);
    c.TTL = static_cast<std::uint8_t>(ttl);
    c.Ping(host);
    EXPECT_EQ(c.ReplyFrom, peer.from);
    EXPECT_EQ(c.ReplyError == TICMPError::IE_NoError, peer.reply);
  }
}

TEST_F(EchoLab, SameHopsAsIputilsTraceroute) {
  EchoClient c;
  c.Timeout = 1000;
  for (const std::string& host : {env.server4, env.server6}) {
    SCOPED_TRACE(host);
    const Output o = RunShell("traceroute -I -n -q 1 -w 1 -m 8 " + host + " 2>/dev/null");
    ASSERT_EQ(o.status, 0) << o.text;
    static const std::regex hop(R"(^\s*(\d+)\s+(\S+))");
    std::vector<std::string> hops;
    std::size_t start = 0;
    while (start < o.text.size()) {
      const std::size_t end = o.text.find('\n', start);
      const std::string line = o.text.substr(start, end == std::string::npos ? std::string::npos : end - start);
      std::smatch m;
      if (std::regex_search(line, m, hop)) hops.push_back(m[2] == "*" ? "" : std::string(m[2]));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    ASSERT_EQ(hops.size(), 4u) << o.text;
    for (std::size_t i = 0; i < hops.size(); ++i) {
      c.TTL = static_cast<std::uint8_t>(i + 1);
      c.Ping(host);
      EXPECT_EQ(c.ReplyFrom, hops[i]) << "hop " << i + 1;
      EXPECT_EQ(c.ReplyError == TICMPError::IE_NoError, i + 1 == hops.size()) << "hop " << i + 1;
    }
  }
}

// --- forged answers, from a router that sees every request -------------------

// The forger in router 1 answers every echo request it sees. The targets
// are blackholed, so nothing but forgeries comes back: the probe must take
// none of them and end at its time-out.
TEST_F(EchoLab, ForgedAnswersAreNotTaken) {
  const bool raw = g_expect_socket == "raw";
  const struct {
    std::string forge;
    bool v4, v6;  // the families whose probes the forgery can fool at all
  } rows[] = {
      {"reply-from " + env.routers[1].addr4 + " " + env.routers[1].addr6, true, true},
      {"wrong-data", true, true},
      {"short-data", true, true},
      {"long-data", true, true},
      // Raw sockets see the quoted IP header. A datagram socket is handed
      // the error without it (DatagramErrorQueueHoldsNoQuotedHeader), so
      // there a quoted header's version or fragment offset cannot be told;
      // the kernel itself drops an ICMPv6 error quoting a later fragment.
      {"quote-version", raw, raw},
      {"quote-fragment", raw, true},
  };
  constexpr int kTimeout = 1000;
  EchoClient c;
  c.Timeout = kTimeout;
  for (const auto& r : rows) {
    ASSERT_EQ(env.control("forge " + r.forge), 0) << r.forge;
    for (const std::string& host : {env.blackhole4, env.blackhole6}) {
      if (!(host == env.blackhole4 ? r.v4 : r.v6)) continue;
      const std::string what = r.forge + " towards " + host;
      const auto t0 = Clock::now();
      EXPECT_FALSE(c.Ping(host)) << what;
      const auto took = MsSince(t0);
      ExpectNoAnswer(c, what);
      EXPECT_GE(took, kTimeout) << what;
      EXPECT_LT(took, kTimeout + 2000) << what;
    }
  }
  ASSERT_EQ(env.control("forge off"), 0);
}

// A stream of other ICMP from router 1 (late replies to earlier probes,
// other clients' replies, errors about other requests) while the probe
// waits: it still ends at its time-out, and a real answer still counts.
TEST_F(EchoLab, FloodKeepsTheTimeout) {
  constexpr int kTimeout = 1000;
  EchoClient c;
  c.Timeout = kTimeout;
  ASSERT_EQ(env.control("forge flood"), 0);
  for (const std::string& host : {env.blackhole4, env.blackhole6}) {
    for (int i = 0; i < 3; ++i) {
      const std::string what = "flooded probe " + std::to_string(i + 1) + " towards " + host;
      const auto t0 = Clock::now();
      EXPECT_FALSE(c.Ping(host)) << what;
      const auto took = MsSince(t0);
      ExpectNoAnswer(c, what);
      EXPECT_GE(took, kTimeout) << what;
      EXPECT_LT(took, kTimeout + 1500) << what;
    }
  }
  // The flood can fill the socket's receive buffer, and the kernel then
  // drops the real reply too: a lost answer, not a wrong one. So a few
  // tries, and every answer that does come must be the server's.
  for (const std::string& host : {env.server4, env.server6}) {
    bool answered = false;
    for (int i = 0; i < 3 && !answered; ++i) {
      answered = c.Ping(host);
      if (answered) EXPECT_EQ(c.ReplyFrom, host);
    }
    EXPECT_TRUE(answered) << "three flooded probes towards " << host;
  }
  ASSERT_EQ(env.control("forge off"), 0);
}

// Broadcast needs SO_BROADCAST, which the client never sets: the kernel
// refuses to send (EACCES), so no answer, at once. Multicast goes out, but
// whoever answers does so from an address of its own, never from the
// group's: no answer either, after the time-out.
TEST_F(EchoLab, BroadcastAndMulticastTargetsGiveNoAnswer) {
  constexpr int kTimeout = 1000;
  const struct {
    const char* host;
    bool at_once;
  } rows[] = {
      {"255.255.255.255", true},
      {"198.18.0.255", true},  // the client link's broadcast address
      {"224.0.0.1", false},    // all hosts (Linux ignores it by default)
      {"ff02::1%east", false},  // all nodes of the client's link: every one answers, each from its own address
  };
  EchoClient c;
  c.Timeout = kTimeout;
  for (const auto& r : rows) {
    const auto t0 = Clock::now();
    EXPECT_FALSE(c.Ping(r.host)) << r.host;
    const auto took = MsSince(t0);
    ExpectNoAnswer(c, r.host);
    if (r.at_once) {
      EXPECT_LT(took, 500) << r.host;
    } else {
      EXPECT_GE(took, kTimeout) << r.host;
    }
  }
}

// --- what the kernel hands over ---------------------------------------------

// One request, sent as the echo client sends it; the socket it went out on.
struct Sent {
  IcmpSocket socket;
  std::vector<std::uint8_t> request;
};
Sent SendRequest(const std::string& target, int ttl) {
  Sent out;
  const IpAddress to = *IpAddress::FromLiteral(target);
  out.socket = IcmpSocket::Open(to.family);
  if (!out.socket.valid() || !out.socket.SetTtl(static_cast<std::uint8_t>(ttl))) return out;
  out.request = BuildEchoRequest(to.family, 0x4d4d, 1, 32);
  sockaddr_storage addr;
  const auto len = static_cast<socklen_t>(to.ToSockaddr(addr));
  if (sendto(out.socket.fd(), out.request.data(), out.request.size(), 0, reinterpret_cast<sockaddr*>(&addr), len) !=
      static_cast<ssize_t>(out.request.size()))
    out.request.clear();
  return out;
}

// The first message of the queue that is an answer (a raw socket also sees
// other traffic), waiting up to two seconds.
bool ReadAnswer(MessageReader& reader, const IcmpSocket& s, bool error_queue) {
  const auto until = Clock::now() + std::chrono::seconds(2);
  while (Clock::now() < until) {
    if (reader.Read(s, error_queue) == MessageReader::Status::Got) {
      const AnswerKind k = ParseAnswer(reader.message()).kind;
      if (k == AnswerKind::EchoReply || k == AnswerKind::Error) return true;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  return false;
}

// Every answer, echo reply or error, on either queue, carries the kernel's
// receive stamp; the round trips rest on it.
TEST_F(EchoLab, EveryAnswerCarriesTheKernelsStamp) {
  const bool datagram = g_expect_socket == "datagram";
  for (const std::string& target : {env.server4, env.server6}) {
    for (int ttl : {1, 64}) {
      SCOPED_TRACE(target + " TTL " + std::to_string(ttl));
      Sent sent = SendRequest(target, ttl);
      ASSERT_FALSE(sent.request.empty());
      MessageReader reader;
      ASSERT_TRUE(ReadAnswer(reader, sent.socket, datagram && ttl == 1));
      EXPECT_TRUE(reader.kernel_stamp().has_value());
    }
  }
}

// On a datagram socket the kernel queues an ICMP error with the quoted
// request from its echo header on, the quoted IP header left out, and the
// quoted destination as the message's source: that header's version and
// fragment offset are not there to be checked.
TEST_F(EchoLab, DatagramErrorQueueHoldsNoQuotedHeader) {
  if (g_expect_socket != "datagram") GTEST_SKIP() << "datagram sockets only";
  for (const std::string& target : {env.server4, env.server6}) {
    SCOPED_TRACE(target);
    Sent sent = SendRequest(target, 1);
    ASSERT_FALSE(sent.request.empty());
    MessageReader reader;
    ASSERT_TRUE(ReadAnswer(reader, sent.socket, true));
    const Received& m = reader.message();
    ASSERT_EQ(m.bytes.size(), sent.request.size()) << "exactly the echo request, nothing before it";
    EXPECT_EQ(m.bytes[0], sent.request[0]);
    EXPECT_TRUE(std::equal(m.bytes.begin() + 8, m.bytes.end(), sent.request.begin() + 8));
    ASSERT_TRUE(m.from.has_value());
    EXPECT_EQ(m.from->ToText(), target);
  }
}

// --- international names --------------------------------------------------------

// A locale of a non-UTF-8 character set, made for this test (the machine
// may have none); empty when localedef cannot make it.
std::string Latin1LocaleDir() {
  char dir[] = "/tmp/tarvex-locale-XXXXXX";
  if (!mkdtemp(dir)) return "";
  const std::string d = dir;
  const std::string cmd = "localedef -i es_ES -f ISO-8859-1 " + d + "/es_ES.ISO-8859-1 >/dev/null 2>&1";
  if (RunShell(cmd).status != 0) return "";
  // LOCPATH replaces the system's folders: C.UTF-8 must be found there too.
  std::error_code ec;
  std::filesystem::create_directory_symlink("/usr/lib/locale/C.utf8", d + "/C.utf8", ec);
  return d;
}

// The window hands the server text over in UTF-8 and shows names in UTF-8,
// whatever the user's locale is: the C locale, a UTF-8 one or another.
TEST_F(EchoLab, InternationalNamesWhateverTheLocale) {
  const std::string latin1 = Latin1LocaleDir();
  ASSERT_FALSE(latin1.empty()) << "localedef could not make es_ES.ISO-8859-1 (package locales)";
  struct Row {
    const char* locale;
    const char* locpath;
  };
  const Row rows[] = {{"C", nullptr}, {"C.UTF-8", nullptr}, {"es_ES.ISO-8859-1", latin1.c_str()}};
  EchoClient c;
  c.Timeout = 2000;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.locale);
    if (r.locpath) setenv("LOCPATH", r.locpath, 1);
    ASSERT_NE(setlocale(LC_ALL, r.locale), nullptr);
    EXPECT_TRUE(c.Ping(env.idnName));
    EXPECT_EQ(c.ReplyFrom, env.idn4);
    EXPECT_EQ(c.Sock().ResolveIPToName(env.idn4), env.idnName);
    EXPECT_EQ(c.Sock().ResolveIPToName(env.idn6), env.idnName);
    // ASCII names are untouched by the conversion.
    EXPECT_EQ(c.Sock().ResolveIPToName(env.server4), env.serverName);
  }
  setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
  std::error_code ec;
  std::filesystem::remove_all(latin1, ec);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    const char* prefix = "--expect-socket=";
    if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0) g_expect_socket = argv[i] + std::strlen(prefix);
  }
  return RUN_ALL_TESTS();
}
