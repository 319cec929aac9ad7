// What KeepOnlyNetRaw leaves a process with, for each way the program can be
// started, and that the ping still works exactly when CAP_NET_RAW was
// permitted: in the lab as root, with the ping group closed, so the echo
// client has only the raw socket. Each case runs in a child process of its
// own (the sets cannot be raised again once given up) and starts a thread
// after the call, as the ping worker is started.
#include <gtest/gtest.h>

#include <sys/capability.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "platform/icmp/echo_client.h"
#include "platform/process/capabilities.h"
#include "tests/lab/lab_env.h"

namespace {

constexpr std::uint64_t kNetRaw = std::uint64_t{1} << CAP_NET_RAW;
constexpr uid_t kNobody = 65534;

struct Sets {
  std::uint64_t inh = ~0ull, prm = ~0ull, eff = ~0ull, bnd = ~0ull, amb = ~0ull;
};

// The calling thread's sets, as the kernel shows them.
Sets ReadSets() {
  Sets s;
  std::ifstream in("/proc/thread-self/status");
  std::string key;
  while (in >> key) {
    std::uint64_t* field = key == "CapInh:" ? &s.inh
                           : key == "CapPrm:" ? &s.prm
                           : key == "CapEff:" ? &s.eff
                           : key == "CapBnd:" ? &s.bnd
                           : key == "CapAmb:" ? &s.amb
                                              : nullptr;
    if (field) in >> std::hex >> *field >> std::dec;
  }
  return s;
}

// What a child reports back through its pipe.
struct Report {
  bool setUp = false;
  bool kept = false;
  Sets before, after, thread, threadAfterPing;
  bool reply4 = false, reply6 = false;
};

bool Reply(const std::string& host) {
  platform::EchoClient c;
  c.Timeout = 2000;
  return c.Ping(host) && c.ReplyError == platform::TICMPError::IE_NoError;
}

// Runs setUp, KeepOnlyNetRaw and the checks in a child process.
Report RunInChild(const std::function<bool()>& setUp, const lab::Env& env) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    Report r;
    r.setUp = setUp();
    r.before = ReadSets();
    r.kept = r.setUp && platform::process::KeepOnlyNetRaw();
    r.after = ReadSets();
    std::thread worker([&] {
      r.thread = ReadSets();
      r.reply4 = Reply(env.server4);
      r.reply6 = Reply(env.server6);
      r.threadAfterPing = ReadSets();
    });
    worker.join();
    const bool written = write(fds[1], &r, sizeof r) == static_cast<ssize_t>(sizeof r);
    _exit(written ? 0 : 1);
  }
  close(fds[1]);
  Report r;
  const bool got = pid > 0 && read(fds[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r);
  close(fds[0]);
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  EXPECT_TRUE(got && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child did not report";
  return r;
}

// Set-ups, each in the child before the call.
bool AsStarted() { return true; }

// Root whose bounding and permitted sets lack CAP_NET_RAW (a container
// started without it).
bool RootWithoutNetRaw() {
  if (cap_drop_bound(CAP_NET_RAW) != 0) return false;
  cap_t c = cap_get_proc();
  const cap_value_t v = CAP_NET_RAW;
  const bool ok = c && cap_set_flag(c, CAP_EFFECTIVE, 1, &v, CAP_CLEAR) == 0 &&
                  cap_set_flag(c, CAP_PERMITTED, 1, &v, CAP_CLEAR) == 0 && cap_set_proc(c) == 0;
  if (c) cap_free(c);
  return ok;
}

// A user who was handed CAP_NET_RAW as an ambient capability, as
// `setpriv --ambient-caps +net_raw` does: no secure-execution mode then.
bool UserWithAmbientNetRaw() {
  if (prctl(PR_SET_KEEPCAPS, 1) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
      setresuid(kNobody, kNobody, kNobody) != 0)
    return false;
  cap_t c = cap_init();
  const cap_value_t v = CAP_NET_RAW;
  const bool ok = c && cap_set_flag(c, CAP_PERMITTED, 1, &v, CAP_SET) == 0 &&
                  cap_set_flag(c, CAP_INHERITABLE, 1, &v, CAP_SET) == 0 &&
                  cap_set_flag(c, CAP_EFFECTIVE, 1, &v, CAP_SET) == 0 && cap_set_proc(c) == 0 &&
                  cap_set_ambient(CAP_NET_RAW, CAP_SET) == 0;
  if (c) cap_free(c);
  return ok;
}

// A normal user: nothing held, nothing to give up.
bool PlainUser() {
  return setresgid(kNobody, kNobody, kNobody) == 0 && setresuid(kNobody, kNobody, kNobody) == 0;
}

class KeepOnlyNetRawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TARVEX_REQUIRE_LAB_OR_SKIP();
    if (getuid() != 0) GTEST_SKIP() << "needs root";
    env_ = lab::Env::fromEnvironment();
    std::ifstream range("/proc/sys/net/ipv4/ping_group_range");
    long lo = 0, hi = 0;
    range >> lo >> hi;
    ASSERT_GT(lo, hi) << "run with the lab's ping group closed, or the datagram socket hides the raw one";
  }
  lab::Env env_;
};

TEST_F(KeepOnlyNetRawTest, EachStartKeepsOnlyNetRawAndPingsWhenItWasPermitted) {
  struct Case {
    const char* name;
    std::function<bool()> setUp;
    std::uint64_t prm;
    bool boundingCut;  // false: left as it was (no CAP_SETPCAP to cut it)
    bool replies;
  };
  const Case cases[] = {
      {"root", AsStarted, kNetRaw, true, true},
      {"root_without_net_raw", RootWithoutNetRaw, 0, true, false},
      {"user_with_ambient_net_raw", UserWithAmbientNetRaw, kNetRaw, false, true},
      {"plain_user", PlainUser, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Report r = RunInChild(c.setUp, env_);
    ASSERT_TRUE(r.setUp);
    EXPECT_TRUE(r.kept);
    for (const Sets& s : {r.after, r.thread, r.threadAfterPing}) {
      EXPECT_EQ(s.prm, c.prm);
      EXPECT_EQ(s.eff, 0u);
      EXPECT_EQ(s.inh, 0u);
      EXPECT_EQ(s.amb, 0u);
      EXPECT_EQ(s.bnd, c.boundingCut ? c.prm : r.before.bnd);
    }
    EXPECT_EQ(r.reply4, c.replies) << env_.server4;
    EXPECT_EQ(r.reply6, c.replies) << env_.server6;
  }
}

}  // namespace
