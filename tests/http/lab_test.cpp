// The client against the lab's real servers: nginx over HTTP and HTTPS
// (trusted through the client's system store), the broken certificates,
// a blackholed address, unknown names, a shaped large file.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <string>

#include "platform/http/http_client.h"
#include "platform/http/memory_stream.h"
#include "platform/threads/tick.h"
#include "tests/lab/lab_env.h"

namespace {

using platform::HttpClient;
using platform::HttpError;
using platform::MemoryStream;
using platform::WorkMode;

// These sizes must match the files the lab serves. The comments name those files.
constexpr std::int64_t kFileSize = 5000000;   // --file /test.bin
constexpr std::int64_t kBigSize = 100000000;  // --file /big.bin
// This is the receive buffer and stream size. The download checks that no single work event
// advances by more than this.
constexpr int kBuffer = 524288;

// A client set up the way the download worker sets it up.
void setUpLikeTheWorker(HttpClient& client, bool tls) {
  // The cast gives both branches of the conditional one common pointer type. Each handler is built
  // around the client it is then installed on.
  platform::IOHandler* h = tls ? static_cast<platform::IOHandler*>(new platform::TlsIOHandler(&client))
                               : new platform::PlainIOHandler(&client);
  h->SetRecvBufferSize(kBuffer);
  client.SetIOHandler(h);
  // This 10000 ms connect bound is what BlackholedConnectFailsByTheConnectBound measures.
  client.SetConnectTimeout(10000);
}

class LabServer : public testing::TestWithParam<bool> {};

TEST_P(LabServer, SizeRequestAndDownloadOfTheServedFile) {
  TARVEX_REQUIRE_LAB_OR_SKIP();
  const auto env = lab::Env::fromEnvironment();
  const bool tls = GetParam();
  // The base URLs must end in a slash, because the file name is appended directly.
  const std::string url = (tls ? env.httpsUrl : env.httpUrl) + "test.bin";

  // The size request uses a client without the worker's setup, showing that Head works on
  // defaults.
  HttpClient head;
  ASSERT_NO_THROW(head.Head(url, 5000));
  EXPECT_EQ(head.ResponseContentLength(), kFileSize);

  HttpClient client;
  setUpLikeTheWorker(client, tls);
  std::int64_t previous = 0, largest = 0;
  int events = 0;
  MemoryStream stream;
  stream.SetSize(kBuffer);
  // The count is the running byte total, so the difference gives each event's step. For example,
  // totals of 524288 and then 1048576 give a step of 524288. Seek(0) rewinds the stream so a 5 MB
  // file passes through a 512 KiB stream.
  client.SetOnWork([&](WorkMode mode, std::int64_t count) {
    ASSERT_EQ(mode, WorkMode::Read);
    largest = std::max(largest, count - previous);
    previous = count;
    ++events;
    stream.Seek(0);
  });
  ASSERT_NO_THROW(client.Get(url, stream));
  // The last running total must equal the full file size.
  EXPECT_EQ(previous, kFileSize);
  EXPECT_LE(largest, kBuffer);
  EXPECT_GT(events, 1);
  EXPECT_EQ(client.ResponseCode(), 200);
}

INSTANTIATE_TEST_SUITE_P(Schemes, LabServer, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Https" : "Http"; });

// A 404 fails both calls. For the GET, no work event fires, so the error body is never reported as
// progress.
TEST(Lab, MissingFileFailsBothRequests) {
  TARVEX_REQUIRE_LAB_OR_SKIP();
  const auto env = lab::Env::fromEnvironment();
  HttpClient head;
  EXPECT_THROW(head.Head(env.httpUrl + "missing.bin", 5000), HttpError);
  EXPECT_EQ(head.ResponseCode(), 404);
  HttpClient client;
  setUpLikeTheWorker(client, false);
  int events = 0;
  client.SetOnWork([&](WorkMode, std::int64_t) { ++events; });
  MemoryStream stream;
  EXPECT_THROW(client.Get(env.httpUrl + "missing.bin", stream), HttpError);
  EXPECT_EQ(events, 0);
}

TEST(Lab, IPv6OnlyName) {
  TARVEX_REQUIRE_LAB_OR_SKIP();
  const auto env = lab::Env::fromEnvironment();
  HttpClient head;
  ASSERT_NO_THROW(head.Head("http://" + env.server6Name + "/test.bin", 5000));
  EXPECT_EQ(head.ResponseContentLength(), kFileSize);
}

// The member pointer picks which URL field of Env a case uses. It is applied with .* below.
struct BadTlsCase {
  const char* name;
  std::string lab::Env::*url;
};

class LabBadCertificate : public testing::TestWithParam<BadTlsCase> {};

// Each broken certificate is refused, by the size request and the download.
TEST_P(LabBadCertificate, IsRefused) {
  TARVEX_REQUIRE_LAB_OR_SKIP();
  const auto env = lab::Env::fromEnvironment();
  const std::string url = env.*(GetParam().url) + "test.bin";
  ASSERT_FALSE(url.empty());
  HttpClient head;
  EXPECT_THROW(head.Head(url, 5000), HttpError);
  EXPECT_EQ(head.ResponseCode(), 0);  // no answer was taken
  HttpClient client;
  setUpLikeTheWorker(client, true);
  int events = 0;
  client.SetOnWork([&](WorkMode, std::int64_t) { ++events; });
  MemoryStream stream;
  EXPECT_THROW(client.Get(url, stream), HttpError);
  EXPECT_EQ(events, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Certificates, LabBadCertificate,
    testing::Values(BadTlsCase{"WrongHost", &lab::Env::tlsWrongHostUrl},
                    BadTlsCase{"Expired", &lab::Env::tlsExpiredUrl},
                    BadTlsCase{"SelfSigned", &lab::Env::tlsSelfSignedUrl},
                    BadTlsCase{"UnknownCa", &lab::Env::tlsUnknownCaUrl}),
    [](const auto& info) { return std::string(info.param.name); });

// The plain handler pointed at the HTTPS server must fail, not deliver data.
TEST(Lab, PlainHandlerRefusesTheHttpsServer) {
  TARVEX_REQUIRE_LAB_OR_SKIP();
  const auto env = lab::Env::fromEnvironment();
  HttpClient client;
  setUpLikeTheWorker(client, false);
  MemoryStream stream;
  EXPECT_THROW(client.Get(env.httpsUrl + "test.bin", stream), HttpError);
}

TEST(Lab, UnknownNameFailsAtOnce) {
  TARVEX_REQUIRE_LAB_OR_SKIP();
  HttpClient client;
  const auto start = platform::GetTickCount64();
  // The name cannot resolve. The failure must come well inside the 5000 ms bound rather than
  // waiting it out.
  EXPECT_THROW(client.Head("http://no-such-host.lab.test/test.bin", 5000), HttpError);
  EXPECT_LT(platform::GetTickCount64() - start, 3000);
}

// Disconnect from a work event ends the download of a large, shaped file
// long before its end.
TEST(Lab, DisconnectFromAWorkEventEndsALargeDownload) {
  TARVEX_REQUIRE_LAB_OR_SKIP();
  const auto env = lab::Env::fromEnvironment();
  HttpClient client;
  setUpLikeTheWorker(client, false);
  std::int64_t last = 0;
  int eventsAfter = 0;
  bool disconnected = false;
  // The handler calls Disconnect once, at 2,000,000 bytes, and then counts any further events. The
  // test expects none, and expects Get to return without throwing.
  client.SetOnWork([&](WorkMode, std::int64_t count) {
    if (disconnected) ++eventsAfter;
    last = count;
    if (count >= 2000000 && !disconnected) {
      disconnected = true;
      client.Disconnect();
    }
  });
  MemoryStream stream;
  stream.SetSize(kBuffer);
  const auto start = platform::GetTickCount64();
  EXPECT_NO_THROW(client.Get(env.httpUrl + "big.bin", stream));
  EXPECT_TRUE(disconnected);
  EXPECT_EQ(eventsAfter, 0);
  // The download must stop before a tenth of the file, that is, 10,000,000 bytes.
  EXPECT_LT(last, kBigSize / 10);
  EXPECT_LT(platform::GetTickCount64() - start, 10000);
}

// A connection attempt that is never answered: the download fails by the
// 10000 ms connect bound, not much earlier.
TEST(LabSlow, BlackholedConnectFailsByTheConnectBound) {
  TARVEX_REQUIRE_LAB_OR_SKIP();
  const auto env = lab::Env::fromEnvironment();
  HttpClient client;
  setUpLikeTheWorker(client, false);
  MemoryStream stream;
  const auto start = platform::GetTickCount64();
  EXPECT_THROW(client.Get("http://" + env.blackhole4 + "/test.bin", stream), HttpError);
  const auto took = platform::GetTickCount64() - start;
  // The window brackets the 10000 ms connect bound set by setUpLikeTheWorker.
  EXPECT_GE(took, 9500);
  EXPECT_LT(took, 12000);
}

// No connect bound is set here. The Head call's own 5000 ms total bound is what ends it.
TEST(LabSlow, BlackholedSizeRequestFailsByItsBound) {
  TARVEX_REQUIRE_LAB_OR_SKIP();
  const auto env = lab::Env::fromEnvironment();
  HttpClient client;
  const auto start = platform::GetTickCount64();
  EXPECT_THROW(client.Head("http://" + env.blackhole4 + "/test.bin", 5000), HttpError);
  const auto took = platform::GetTickCount64() - start;
  EXPECT_GE(took, 4800);
  EXPECT_LT(took, 7000);
}

// A cancel (the abort check, set from another thread) ends a transfer on
// which nothing arrives within our bound.
TEST(Lab, AbortCheckEndsAGetOnWhichNothingArrives) {
  TARVEX_REQUIRE_LAB_OR_SKIP();
  const auto env = lab::Env::fromEnvironment();
  HttpClient client;
  setUpLikeTheWorker(client, false);
  std::atomic<bool> cancel{false};
  std::atomic<std::int64_t> cancelledAt{0};
  // The abort check is read by the client while the GET waits on an address that never answers. A
  // cancel raised 500 ms in must end Get without an exception, within 1000 ms of being set.
  client.SetAbortCheck([&] { return cancel.load(); });
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    cancelledAt = platform::GetTickCount64();
    cancel = true;
  });
  MemoryStream stream;
  EXPECT_NO_THROW(client.Get("http://" + env.blackhole4 + "/test.bin", stream));
  const auto end = platform::GetTickCount64();
  canceller.join();
  RecordProperty("cancel_ms", std::to_string(end - cancelledAt.load()));
  EXPECT_LT(end - cancelledAt.load(), 1000);
}

}  // namespace
