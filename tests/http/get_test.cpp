// The transfer: GET into a stream, one Read event per block with the
// running count, failures as HttpError, Disconnect and the abort check as a
// normal end, the idle bound.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/http/http_client.h"
#include "platform/http/memory_stream.h"
#include "platform/threads/tick.h"
#include "tests/http/fixture_server.h"

namespace {

using platform::HttpClient;
using platform::HttpError;
using platform::MemoryStream;
using platform::WorkMode;

unsigned char patternByte(std::int64_t i) { return static_cast<unsigned char>((i * 7) % 251); }

std::string pattern(std::int64_t from, std::int64_t count) {
  std::string s(static_cast<std::size_t>(count), '\0');
  for (std::int64_t i = 0; i < count; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>(patternByte(from + i));
  return s;
}

// Sends the pattern body in pieces of at most 1 MiB; false when cut.
bool sendBody(fixture::Connection& conn, std::int64_t total) {
  for (std::int64_t sent = 0; sent < total;) {
    const std::int64_t n = std::min<std::int64_t>(total - sent, 1 << 20);
    if (!conn.Send(pattern(sent, n))) return false;
    sent += n;
  }
  return true;
}

struct Events {
  std::vector<std::int64_t> counts;
  int writes = 0;
};

void record(HttpClient& client, Events& events) {
  client.SetOnWork([&](WorkMode mode, std::int64_t count) {
    if (mode == WorkMode::Read)
      events.counts.push_back(count);
    else
      ++events.writes;
  });
}

// Each event's count is above the one before, by no more than the buffer.
void expectBlocks(const Events& e, std::int64_t total, std::int64_t buffer) {
  ASSERT_FALSE(e.counts.empty());
  std::int64_t previous = 0;
  for (std::int64_t c : e.counts) {
    EXPECT_GT(c, previous);
    EXPECT_LE(c - previous, buffer);
    previous = c;
  }
  EXPECT_EQ(e.counts.back(), total);
}

struct BodyCase {
  const char* name;
  std::int64_t size;
  int recvBuffer;
  enum Framing { Length, Chunked, UntilClose } framing;
};

class GetBody : public testing::TestWithParam<BodyCase> {};

// Every byte of the body reaches the stream, in order, and the events count
// it exactly, block by block.
TEST_P(GetBody, CountsEveryBlockAndByte) {
  const auto& c = GetParam();
  fixture::Server server([&](fixture::Connection& conn, const std::string&) {
    if (c.framing == BodyCase::Length) {
      conn.Send(fixture::Server::Head("200 OK", {"Content-Length: " + std::to_string(c.size)}));
      sendBody(conn, c.size);
    } else if (c.framing == BodyCase::UntilClose) {
      conn.Send(fixture::Server::Head("200 OK", {"Connection: close"}));
      sendBody(conn, c.size);
    } else {
      conn.Send(fixture::Server::Head("200 OK", {"Transfer-Encoding: chunked"}));
      for (std::int64_t sent = 0; sent < c.size;) {
        const std::int64_t n = std::min<std::int64_t>(c.size - sent, 300000);
        char size[32];
        std::snprintf(size, sizeof size, "%llx\r\n", static_cast<unsigned long long>(n));
        conn.Send(size + pattern(sent, n) + "\r\n");
        sent += n;
      }
      conn.Send("0\r\n\r\n");
    }
  });
  HttpClient client;
  auto* handler = new platform::PlainIOHandler(&client);
  handler->SetRecvBufferSize(c.recvBuffer);
  client.SetIOHandler(handler);
  Events events;
  record(client, events);
  MemoryStream stream;
  stream.SetSize(16);
  ASSERT_NO_THROW(client.Get(server.Url("/big.bin"), stream));
  expectBlocks(events, c.size, c.recvBuffer);
  EXPECT_EQ(events.writes, 0);
  ASSERT_EQ(stream.Position(), c.size);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Data()), static_cast<std::size_t>(c.size)),
            pattern(0, c.size));
  EXPECT_EQ(server.RequestLines(), std::vector<std::string>{"GET /big.bin HTTP/1.1"});
}

const BodyCase kBodyCases[] = {
    {"Large", 24 << 20, 524288, BodyCase::Length},
    {"SmallBuffer", 1 << 20, 4096, BodyCase::Length},
    {"BufferBelowLibcurlsLeast", 200000, 100, BodyCase::Length},
    {"Chunked", 3 << 20, 524288, BodyCase::Chunked},
    {"UntilClose", 2 << 20, 524288, BodyCase::UntilClose},
    {"OneByte", 1, 524288, BodyCase::Length},
};

INSTANTIATE_TEST_SUITE_P(Cases, GetBody, testing::ValuesIn(kBodyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The way the download worker uses it: rewound at every block, so each
// block lands at the start, over the one before.
TEST(Get, EachBlockLandsAtTheCurrentPosition) {
  constexpr std::int64_t kSize = 4 << 20;
  fixture::Server server([&](fixture::Connection& conn, const std::string&) {
    conn.Send(fixture::Server::Head("200 OK", {"Content-Length: " + std::to_string(kSize)}));
    sendBody(conn, kSize);
  });
  HttpClient client;
  MemoryStream stream;
  stream.SetSize(524288);
  std::int64_t previous = 0;
  bool allAtStart = true;
  client.SetOnWork([&](WorkMode, std::int64_t count) {
    const std::int64_t block = count - previous;
    allAtStart = allAtStart && stream.Position() == block &&
                 std::string(reinterpret_cast<const char*>(stream.Data()), block) == pattern(previous, block);
    previous = count;
    stream.Seek(0);
  });
  client.Get(server.Url("/"), stream);
  EXPECT_EQ(previous, kSize);
  EXPECT_TRUE(allAtStart);
  EXPECT_EQ(stream.Size(), 524288);  // never grew
}

TEST(Get, EmptyBodyRaisesNoEvent) {
  fixture::Server server([](fixture::Connection& conn, const std::string&) {
    conn.Send(fixture::Server::Head("200 OK", {"Content-Length: 0"}));
  });
  HttpClient client;
  Events events;
  record(client, events);
  MemoryStream stream;
  EXPECT_NO_THROW(client.Get(server.Url("/"), stream));
  EXPECT_TRUE(events.counts.empty());
}

class GetStatus : public testing::TestWithParam<const char*> {};

// A non-2xx answer fails without an event for its body; a redirection's
// target is never asked for.
TEST_P(GetStatus, FailsWithoutAReadEvent) {
  std::string target;
  fixture::Server server([&](fixture::Connection& conn, const std::string&) {
    conn.Send(fixture::Server::Head(GetParam(), {"Content-Length: 5000", "Location: " + target}));
    sendBody(conn, 5000);
  });
  target = server.Url("/elsewhere");
  HttpClient client;
  Events events;
  record(client, events);
  MemoryStream stream;
  EXPECT_THROW(client.Get(server.Url("/file"), stream), HttpError);
  EXPECT_TRUE(events.counts.empty());
  EXPECT_EQ(stream.Position(), 0);
  EXPECT_EQ(server.RequestLines(), std::vector<std::string>{"GET /file HTTP/1.1"});
}

INSTANTIATE_TEST_SUITE_P(Cases, GetStatus,
                         testing::Values("301 Moved Permanently", "302 Found", "404 Not Found",
                                         "500 Internal Server Error", "100 Continue"),
                         [](const auto& info) { return std::string(info.param).substr(0, 3); });

TEST(Get, BodyCutShortFails) {
  fixture::Server server([](fixture::Connection& conn, const std::string&) {
    conn.Send(fixture::Server::Head("200 OK", {"Content-Length: 1000000"}));
    sendBody(conn, 300000);  // and the connection closes
  });
  HttpClient client;
  Events events;
  record(client, events);
  MemoryStream stream;
  EXPECT_THROW(client.Get(server.Url("/"), stream), HttpError);
  ASSERT_FALSE(events.counts.empty());
  EXPECT_EQ(events.counts.back(), 300000);
}

TEST(Get, RefusedConnectionFails) {
  HttpClient client;
  MemoryStream stream;
  EXPECT_THROW(client.Get("http://127.0.0.1:" + std::to_string(fixture::ClosedPort()) + "/", stream),
               HttpError);
}

// A slow but steady transfer is not idle: it completes, one event per piece.
TEST(Get, SlowTrickleCompletes) {
  constexpr int kPieces = 8;
  fixture::Server server([](fixture::Connection& conn, const std::string&) {
    conn.Send(fixture::Server::Head("200 OK", {"Content-Length: " + std::to_string(kPieces * 10)}));
    for (int i = 0; i < kPieces; ++i) {
      if (!conn.Wait(250)) return;
      conn.Send(pattern(i * 10, 10));
    }
  });
  HttpClient client;
  Events events;
  record(client, events);
  MemoryStream stream;
  const auto start = platform::GetTickCount64();
  ASSERT_NO_THROW(client.Get(server.Url("/"), stream));
  EXPECT_GE(platform::GetTickCount64() - start, (kPieces - 1) * 250);
  EXPECT_EQ(events.counts.size(), static_cast<std::size_t>(kPieces));
  expectBlocks(events, kPieces * 10, 10);
}

struct IdleCase {
  const char* name;
  bool sendsHead;
};

class GetIdle : public testing::TestWithParam<IdleCase> {};

// Connected, then nothing for the idle bound: the transfer fails, about
// kIdleTimeoutMs after the last byte.
TEST_P(GetIdle, FailsAfterTheIdleBound) {
  fixture::Server server([&](fixture::Connection& conn, const std::string&) {
    if (GetParam().sendsHead) {
      conn.Send(fixture::Server::Head("200 OK", {"Content-Length: 100000"}));
      conn.Send(pattern(0, 1000));
    }
    conn.Wait(60000);
  });
  HttpClient client;
  MemoryStream stream;
  const auto start = platform::GetTickCount64();
  try {
    client.Get(server.Url("/"), stream);
    ADD_FAILURE() << "no error";
  } catch (const HttpError& e) {
    EXPECT_NE(std::string(e.what()).find("no data"), std::string::npos) << e.what();
  }
  const auto took = platform::GetTickCount64() - start;
  EXPECT_GE(took, HttpClient::kIdleTimeoutMs - 100);
  EXPECT_LT(took, HttpClient::kIdleTimeoutMs + 5000);
}

INSTANTIATE_TEST_SUITE_P(Cases, GetIdle,
                         testing::Values(IdleCase{"NeverAnswers", false}, IdleCase{"StopsMidBody", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The abort check ends a transfer on which nothing arrives, returning
// normally, shortly after a cancel set from another thread (it is polled
// every 50 ms at the latest).
TEST(Get, AbortCheckEndsAnIdleTransfer) {
  fixture::Server server([](fixture::Connection& conn, const std::string&) {
    conn.Send(fixture::Server::Head("200 OK", {"Content-Length: 100000"}));
    conn.Wait(60000);
  });
  HttpClient client;
  std::atomic<bool> cancel{false};
  std::atomic<std::int64_t> cancelledAt{0};
  client.SetAbortCheck([&] { return cancel.load(); });
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    cancelledAt = platform::GetTickCount64();
    cancel = true;
  });
  MemoryStream stream;
  EXPECT_NO_THROW(client.Get(server.Url("/"), stream));
  const auto end = platform::GetTickCount64();
  canceller.join();
  RecordProperty("cancel_ms", std::to_string(end - cancelledAt.load()));
  EXPECT_LT(end - cancelledAt.load(), 1000);
}

// Disconnect from another thread also ends a transfer on which nothing
// arrives, as a normal end.
TEST(Get, DisconnectFromAnotherThreadEndsAnIdleTransfer) {
  fixture::Server server([](fixture::Connection& conn, const std::string&) {
    conn.Send(fixture::Server::Head("200 OK", {"Content-Length: 100000"}));
    conn.Wait(60000);
  });
  HttpClient client;
  std::atomic<std::int64_t> disconnectedAt{0};
  std::atomic<bool> started{false};
  client.SetOnWork([](WorkMode, std::int64_t) {});
  client.SetAbortCheck([&] {
    started = true;
    return false;
  });
  std::thread other([&] {
    while (!started.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    disconnectedAt = platform::GetTickCount64();
    client.Disconnect();
  });
  MemoryStream stream;
  EXPECT_NO_THROW(client.Get(server.Url("/"), stream));
  const auto end = platform::GetTickCount64();
  other.join();
  EXPECT_LT(end - disconnectedAt.load(), 1000);
}

// A server that takes the connection but never answers the TLS handshake:
// the connect bound covers the handshake.
TEST(Get, StalledTlsHandshakeFailsByTheConnectBound) {
  fixture::Server server([](fixture::Connection& conn, const std::string&) { conn.Wait(60000); });
  // The handshake never gets a request head through, so the fixture's
  // handler never runs; it only holds the connection open.
  HttpClient client;
  client.SetIOHandler(new platform::TlsIOHandler(&client));
  client.SetConnectTimeout(1000);
  MemoryStream stream;
  const auto start = platform::GetTickCount64();
  EXPECT_THROW(client.Get("https://127.0.0.1:" + std::to_string(server.Port()) + "/", stream),
               HttpError);
  const auto took = platform::GetTickCount64() - start;
  EXPECT_GE(took, 900);
  // Loading the system's certificate store happens inside the connect phase
  // and can take seconds on a loaded machine under a sanitizer.
  EXPECT_LT(took, 10000);
  EXPECT_EQ(server.Connections(), 1);
}

// Disconnect from inside a work event: no further event, the GET returns
// normally and the server sees the connection closed.
TEST(Get, DisconnectFromAWorkEventEndsTheTransfer) {
  constexpr std::int64_t kAnnounced = 100000000000;
  std::atomic<std::int64_t> sent{0};
  std::atomic<bool> serverDone{false};
  fixture::Server server([&](fixture::Connection& conn, const std::string&) {
    conn.Send(fixture::Server::Head("200 OK", {"Content-Length: " + std::to_string(kAnnounced)}));
    const std::string block(65536, 'x');
    while (sent.load() < kAnnounced && conn.Send(block)) sent += 65536;
    serverDone = true;
  });
  HttpClient client;
  int events = 0;
  client.SetOnWork([&](WorkMode, std::int64_t) {
    ++events;
    if (events == 3) {
      client.Disconnect();
      client.Disconnect();  // twice is harmless
    }
  });
  MemoryStream stream;
  EXPECT_NO_THROW(client.Get(server.Url("/"), stream));
  EXPECT_EQ(events, 3);
  // The connection is closed: the server's sending fails long before the end.
  for (int i = 0; i < 500 && !serverDone.load(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(serverDone.load());
  EXPECT_LT(sent.load(), kAnnounced);

  // The client is usable again afterwards: the request starts fresh.
  events = 0;
  client.SetOnWork([&](WorkMode, std::int64_t) { ++events; });
  fixture::Server small([](fixture::Connection& conn, const std::string&) {
    conn.Send(fixture::Server::Head("200 OK", {"Content-Length: 3"}) + "abc");
  });
  EXPECT_NO_THROW(client.Get(small.Url("/"), stream));
  EXPECT_EQ(events, 1);
}

TEST(Get, AnExceptionOfTheWorkEventBecomesAnHttpError) {
  fixture::Server server([](fixture::Connection& conn, const std::string&) {
    conn.Send(fixture::Server::Head("200 OK", {"Content-Length: 100000"}));
    sendBody(conn, 100000);
  });
  HttpClient client;
  client.SetOnWork([](WorkMode, std::int64_t) { throw std::runtime_error("boom"); });
  MemoryStream stream;
  try {
    client.Get(server.Url("/"), stream);
    FAIL() << "no error";
  } catch (const HttpError& e) {
    EXPECT_NE(std::string(e.what()).find("boom"), std::string::npos);
  }
}

// The plain handler speaks HTTP only: an https address through it fails
// before any connection is made. Without a handler the scheme decides.
TEST(Get, PlainHandlerRefusesHttps) {
  fixture::Server server([](fixture::Connection& conn, const std::string&) {
    conn.Send(fixture::Server::Head("200 OK", {"Content-Length: 2"}) + "ok");
  });
  const std::string httpsUrl = "https://127.0.0.1:" + std::to_string(server.Port()) + "/";
  HttpClient client;
  client.SetIOHandler(new platform::PlainIOHandler(&client));
  MemoryStream stream;
  EXPECT_THROW(client.Get(httpsUrl, stream), HttpError);
  EXPECT_EQ(server.Connections(), 0);

  HttpClient tls;
  tls.SetIOHandler(new platform::TlsIOHandler(&tls));
  EXPECT_NO_THROW(tls.Get(server.Url("/"), stream));  // TLS handler takes http too
}

// Proxy settings of the environment are never used.
TEST(Get, IgnoresProxiesOfTheEnvironment) {
  fixture::Server proxy([](fixture::Connection& conn, const std::string&) {
    conn.Send(fixture::Server::Head("200 OK", {"Content-Length: 5"}) + "proxy");
  });
  fixture::Server server([](fixture::Connection& conn, const std::string&) {
    conn.Send(fixture::Server::Head("200 OK", {"Content-Length: 6"}) + "direct");
  });
  const std::string proxyUrl = proxy.Url("");
  const char* names[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"};
  for (const char* n : names) setenv(n, proxyUrl.c_str(), 1);
  HttpClient client;
  MemoryStream stream;
  EXPECT_NO_THROW(client.Get(server.Url("/"), stream));
  for (const char* n : names) unsetenv(n);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Data()), 6), "direct");
  EXPECT_EQ(proxy.Connections(), 0);
}

TEST(IOHandler, AHandlerFreedBeforeItsClientLeavesIt) {
  HttpClient client;
  auto* tls = new platform::TlsIOHandler(&client);
  auto* plain = new platform::PlainIOHandler(&client);
  client.SetIOHandler(plain);
  delete plain;  // freed by hand; the client releases only the other one
  EXPECT_EQ(client.GetIOHandler(), nullptr);
  client.SetIOHandler(tls);
  EXPECT_EQ(client.GetIOHandler(), tls);
  EXPECT_EQ(tls->RecvBufferSize(), 32768);
  EXPECT_TRUE(tls->UsesTls());
}

}  // namespace
