// The size request: HEAD with one time bound, 2xx only, Content-Length read
// by our own rules whatever the server sends.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/http/http_client.h"
#include "platform/threads/tick.h"
#include "tests/http/fixture_server.h"

namespace {

using platform::HttpClient;
using platform::HttpError;

struct LengthCase {
  const char* name;
  std::vector<std::string> headers;  // the answer's header lines
  std::int64_t expected;
};

class HeadContentLength : public testing::TestWithParam<LengthCase> {};

// Every case must pass without an exception, the malformed ones included: a Content-Length the
// rules refuse leaves the length at -1 rather than failing the request.
TEST_P(HeadContentLength, SucceedsWithTheLengthByOurRules) {
  const auto& c = GetParam();
  // The handler ignores the request text and answers with the case's header lines. It captures c
  // by reference, which holds because the parameter outlives the server.
  fixture::Server server([&](fixture::Connection& conn, const std::string&) {
    conn.Send(fixture::Server::Head("200 OK", c.headers));
  });
  HttpClient client;
  // The bound is in milliseconds and covers the whole request. The SilentServer test shows this
  // with 1500.
  ASSERT_NO_THROW(client.Head(server.Url("/file.bin"), 5000));
  EXPECT_EQ(client.ResponseCode(), 200);
  EXPECT_EQ(client.ResponseContentLength(), c.expected);
}

// The rules these cases pin down are these: the name is matched without regard to case, blanks and
// tabs around the value are dropped, and only digits are taken. The value must fit in int64, and
// repeated headers must agree. For example, 9223372036854775808 is INT64_MAX + 1, so it gives -1.
const LengthCase kLengthCases[] = {
    {"Plain", {"Content-Length: 12345"}, 12345},
    {"Zero", {"Content-Length: 0"}, 0},
    {"LowerCaseNoBlank", {"content-length:777"}, 777},
    {"MixedCaseBlanksAndTabs", {"CoNtEnT-LeNgTh: \t 42 \t"}, 42},
    {"LeadingZeros", {"Content-Length: 007"}, 7},
    {"Largest", {"Content-Length: 9223372036854775807"}, INT64_MAX},
    {"Absent", {"Content-Type: application/octet-stream"}, -1},
    {"NotANumber", {"Content-Length: abc"}, -1},
    {"TrailingGarbage", {"Content-Length: 12a"}, -1},
    {"Negative", {"Content-Length: -5"}, -1},
    {"Signed", {"Content-Length: +5"}, -1},
    {"Fraction", {"Content-Length: 1.5"}, -1},
    {"Empty", {"Content-Length:"}, -1},
    {"InnerBlank", {"Content-Length: 1 2"}, -1},
    {"List", {"Content-Length: 5, 5"}, -1},
    {"OneAboveLargest", {"Content-Length: 9223372036854775808"}, -1},
    {"FarTooLarge", {"Content-Length: 99999999999999999999999999"}, -1},
    {"BlankBeforeColonIsAnotherName", {"Content-Length : 5"}, -1},
    {"OtherHeaderEndingLikeIt", {"X-Content-Length: 5"}, -1},
    {"RepeatedSameValue", {"Content-Length: 8", "Content-Length: 8"}, 8},
    {"RepeatedDifferentValues", {"Content-Length: 8", "Content-Length: 9"}, -1},
    {"RepeatedOneInvalid", {"Content-Length: 8", "Content-Length: x"}, -1},
};

// The case name becomes the last part of each test's name. Names must stay unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, HeadContentLength, testing::ValuesIn(kLengthCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Both heads go out in one Send. The length 9 on the 100 interim answer must be ignored, leaving
// the 5 from the final answer.
TEST(Head, OnlyTheFinalAnswersLengthCounts) {
  fixture::Server server([](fixture::Connection& conn, const std::string&) {
    conn.Send(fixture::Server::Head("100 Continue", {"Content-Length: 9"}) +
              fixture::Server::Head("200 OK", {"Content-Length: 5"}));
  });
  HttpClient client;
  client.Head(server.Url("/"), 5000);
  EXPECT_EQ(client.ResponseContentLength(), 5);
}

TEST(Head, SendsOneHttp11HeadRequest) {
  fixture::Server server([](fixture::Connection& conn, const std::string&) {
    conn.Send(fixture::Server::Head("200 OK", {"Content-Length: 1"}));
  });
  HttpClient client;
  client.Head(server.Url("/speed/file.bin"), 5000);
  // The server records exactly one request line. That shows the method, the path as given and
  // HTTP/1.1, with no retry and no second request.
  EXPECT_EQ(server.RequestLines(), std::vector<std::string>{"HEAD /speed/file.bin HTTP/1.1"});
}

// Each case holds the status line to send and whether Head must return normally.
struct StatusCase {
  const char* name;
  const char* status;
  bool succeeds;
};

class HeadStatus : public testing::TestWithParam<StatusCase> {};

// Only 2xx succeeds; a redirection is not followed (its target is never
// asked for).
TEST_P(HeadStatus, SucceedsOnlyFor2xx) {
  const auto& c = GetParam();
  std::string target;
  // The handler captures target by reference because the redirect URL only exists once the server
  // has its address. It is assigned below, before any request reaches the handler.
  fixture::Server server([&](fixture::Connection& conn, const std::string&) {
    conn.Send(fixture::Server::Head(c.status, {"Content-Length: 10", "Location: " + target}));
  });
  target = server.Url("/elsewhere");
  HttpClient client;
  if (c.succeeds) {
    EXPECT_NO_THROW(client.Head(server.Url("/file"), 5000));
    EXPECT_EQ(client.ResponseContentLength(), 10);
  } else {
    EXPECT_THROW(client.Head(server.Url("/file"), 5000), HttpError);
  }
  // Whatever the outcome, only the one request arrives, so a Location header is never followed.
  EXPECT_EQ(server.RequestLines(), std::vector<std::string>{"HEAD /file HTTP/1.1"});
}

// 204 and 206 succeed as 2xx codes. 304 fails even though it is not an error code.
const StatusCase kStatusCases[] = {
    {"Ok", "200 OK", true},
    {"NoContent", "204 No Content", true},
    {"Partial", "206 Partial Content", true},
    {"MovedPermanently", "301 Moved Permanently", false},
    {"Found", "302 Found", false},
    {"NotModified", "304 Not Modified", false},
    {"NotFound", "404 Not Found", false},
    {"ServerError", "500 Internal Server Error", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, HeadStatus, testing::ValuesIn(kStatusCases),
                         [](const auto& info) { return std::string(info.param.name); });

// After the throw, both the message and ResponseCode still carry the server's status.
TEST(Head, ErrorTellsTheStatus) {
  fixture::Server server([](fixture::Connection& conn, const std::string&) {
    conn.Send(fixture::Server::Head("404 Not Found", {"Content-Length: 0"}));
  });
  HttpClient client;
  try {
    client.Head(server.Url("/missing"), 5000);
    FAIL() << "no error";
  } catch (const HttpError& e) {
    EXPECT_NE(std::string(e.what()).find("404"), std::string::npos) << e.what();
  }
  EXPECT_EQ(client.ResponseCode(), 404);
}

// A server that accepts and never answers: one bound for connection and
// answer together.
TEST(Head, SilentServerFailsWithinTheTotalBound) {
  // The handler holds the connection open for 60 s and sends nothing, so only the client's own
  // bound can end the request.
  fixture::Server server([](fixture::Connection& conn, const std::string&) { conn.Wait(60000); });
  HttpClient client;
  const auto start = platform::GetTickCount64();
  EXPECT_THROW(client.Head(server.Url("/"), 1500), HttpError);
  const auto took = platform::GetTickCount64() - start;
  // The window runs from a little under the 1500 ms bound to well above it. This allows for tick
  // granularity and for slow machines.
  EXPECT_GE(took, 1400);
  EXPECT_LT(took, 6000);
}

TEST(Head, HeadersCutShortFail) {
  fixture::Server server([](fixture::Connection& conn, const std::string&) {
    // The answer stops inside a header name, before the blank line that ends the head.
    conn.Send("HTTP/1.1 200 OK\r\nContent-Len");
  });
  HttpClient client;
  EXPECT_THROW(client.Head(server.Url("/"), 5000), HttpError);
}

TEST(Head, RefusedConnectionFails) {
  HttpClient client;
  EXPECT_THROW(client.Head("http://127.0.0.1:" + std::to_string(fixture::ClosedPort()) + "/", 5000),
               HttpError);
}

TEST(Head, UnusableAddressesFail) {
  // The four URLs are empty, unparseable, without a host, and with a non-HTTP scheme. A fresh
  // client per URL keeps one failure from affecting the next.
  for (const char* url : {"", "not a url", "http://", "ftp://127.0.0.1/file"}) {
    HttpClient client;
    EXPECT_THROW(client.Head(url, 5000), HttpError) << url;
  }
}

}  // namespace
