// Hostile answers to a GET: each must end as a failure within its bound,
// without the process's memory growing with what the server keeps sending.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

#include "platform/http/http_client.h"
#include "platform/http/memory_stream.h"
#include "platform/threads/tick.h"
#include "tests/http/fixture_server.h"

namespace {

using platform::HttpClient;
using platform::HttpError;
using platform::MemoryStream;
using platform::WorkMode;

// Resident set of this process, KiB; -1 when unreadable.
std::int64_t residentKiB() {
  std::ifstream in("/proc/self/status");
  std::string key;
  while (in >> key) {
    if (key == "VmRSS:") {
      std::int64_t kib = -1;
      in >> kib;
      return kib;
    }
    in.ignore(1 << 16, '\n');
  }
  return -1;
}

// Sends lines made by line(i) for i = 0, 1, ... until the peer goes away.
void sendEndlessly(fixture::Connection& conn, const std::function<std::string(int)>& line) {
  std::string batch;
  for (int i = 0;; ++i) {
    batch += line(i);
    if (batch.size() >= 16384) {
      if (!conn.Send(batch)) return;
      batch.clear();
    }
  }
}

std::string filler(const char* name, int i) {
  return std::string(name) + std::to_string(i) + ": " + std::string(100, 'x') + "\r\n";
}

struct HostileCase {
  const char* name;
  std::function<void(fixture::Connection&)> answer;
  int idleMs;    // the client's idle bound; 0 keeps the default
  int headerMs;  // the client's header bound; 0 keeps the default
  int atLeastMs; // the failure comes no earlier than this
  int withinMs;  // ... and no later than this
  const char* why;  // a word the error must carry
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class GetHostile : public testing::TestWithParam<HostileCase> {};

TEST_P(GetHostile, FailsWithinItsBoundInBoundedMemory) {
  const auto& c = GetParam();
  fixture::Server server([&](fixture::Connection& conn, const std::string&) { c.answer(conn); });
  HttpClient client;
  if (c.idleMs > 0) client.SetIdleTimeout(c.idleMs);
  if (c.headerMs > 0) client.SetHeaderTimeout(c.headerMs);
  std::int64_t events = 0;
  client.SetOnWork([&](WorkMode, std::int64_t) { ++events; });

  // Watches memory while the GET runs, and ends a GET that outlives its
  // bound so that a fault shows as a failure, not as a hang.
  std::atomic<bool> done{false};
  std::atomic<std::int64_t> peakKiB{0};
  const std::int64_t baseKiB = residentKiB();
  ASSERT_GT(baseKiB, 0);
  std::thread watch([&] {
    const auto start = platform::GetTickCount64();
    while (!done.load()) {
      peakKiB = std::max(peakKiB.load(), residentKiB());
      if (platform::GetTickCount64() - start > c.withinMs + 2000) client.Disconnect();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });

  MemoryStream stream;
  stream.SetSize(524288);
  std::string error;
  const auto start = platform::GetTickCount64();
  try {
    client.Get(server.Url("/file.bin"), stream);
  } catch (const HttpError& e) {
    error = e.what();
  }
  const auto took = platform::GetTickCount64() - start;
  done = true;
  watch.join();

  EXPECT_NE(error.find(c.why), std::string::npos) << "error: '" << error << "'";
  EXPECT_GE(took, c.atLeastMs);
  EXPECT_LE(took, c.withinMs);
  RecordProperty("took_ms", std::to_string(took));
  RecordProperty("growth_kib", std::to_string(peakKiB.load() - baseKiB));
  // The header limit is 300 KiB; libcurl keeps a copy or two of it.
  EXPECT_LT(peakKiB.load() - baseKiB, 32 * 1024) << "resident memory grew by " << peakKiB.load() - baseKiB
                                                   << " KiB";
}

const HostileCase kHostileCases[] = {
    // Trailers are header lines too: they count against the header limit.
    {"EndlessTrailers",
     [](fixture::Connection& conn) {
       if (!conn.Send(fixture::Server::Head("200 OK", {"Transfer-Encoding: chunked"}) + "5\r\nhello\r\n0\r\n"))
         return;
       sendEndlessly(conn, [](int i) { return filler("X-Trailer-", i); });
     },
     0, 0, 0, 10000, "header"},
    {"EndlessHeaderLines",
     [](fixture::Connection& conn) {
       if (!conn.Send("HTTP/1.1 200 OK\r\n")) return;
       sendEndlessly(conn, [](int i) { return filler("X-Header-", i); });
     },
     0, 0, 0, 10000, "header"},
    // Interim answers are counted with the final one: a flood of them is
    // no way around the limit.
    {"EndlessInterimAnswers",
     [](fixture::Connection& conn) {
       sendEndlessly(conn, [](int i) { return "HTTP/1.1 100 Continue\r\n" + filler("X-Interim-", i) + "\r\n"; });
     },
     0, 0, 0, 10000, "header"},
    // libcurl alone would read "1e9" as 1 and end the body after one byte.
    {"LengthWithExponent",
     [](fixture::Connection& conn) {
       conn.Send(fixture::Server::Head("200 OK", {"Content-Length: 1e9"}) + std::string(1000, 'x'));
     },
     0, 0, 0, 10000, "Content-Length"},
    // libcurl alone would take whichever comes last.
    {"ConflictingLengths",
     [](fixture::Connection& conn) {
       conn.Send(fixture::Server::Head("200 OK", {"Content-Length: 100", "Content-Length: 1000000"}) +
                 std::string(1000000, 'x'));
     },
     0, 0, 0, 10000, "Content-Length"},
    // A header line that never ends, one byte every 250 ms: each byte keeps
    // the transfer from being idle (bound 1000 ms), so it fails by the
    // header bound (3000 ms), not as idle.
    {"HeaderTrickle",
     [](fixture::Connection& conn) {
       if (!conn.Send("HTTP/1.1 200 OK\r\nX-Slow: ")) return;
       while (conn.Wait(250) && conn.Send("x")) {
       }
     },
     1000, 3000, 2900, 3000 + 3000, "header"},
};

INSTANTIATE_TEST_SUITE_P(Cases, GetHostile, testing::ValuesIn(kHostileCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
