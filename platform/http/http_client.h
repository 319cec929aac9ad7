// HTTP/1.1 client on libcurl for the speed test: HEAD for the size of the
// test file and GET into a stream with a progress event per received block.
// One easy handle per request; no proxy from the environment; redirects are
// never followed; only 2xx is success; TLS verified against the system's
// trusted certificates with the TLS library's default protocols and ciphers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/http/memory_stream.h"

namespace platform {

// Any failure of a request: name lookup, connection, TLS, transfer, a
// status outside 2xx, a time bound.
class HttpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class WorkMode { Read, Write };
// Progress event: for Read, workCount is the running count of body bytes
// received so far in this transfer (the header not counted).
using WorkEvent = std::function<void(WorkMode mode, std::int64_t workCount)>;

class HttpClient;

// Transport of a client. Created with the client as its owner; the client
// releases it.
class IOHandler {
 public:
  // Deleting a handler before its client is allowed: it leaves the client.
  virtual ~IOHandler();
  void SetRecvBufferSize(int bytes) { recvBufferSize_ = bytes; }
  int RecvBufferSize() const { return recvBufferSize_; }
  virtual bool UsesTls() const = 0;

 protected:
  explicit IOHandler(HttpClient* owner);

 private:
  friend class HttpClient;
  HttpClient* owner_;
  int recvBufferSize_ = 32768;
};

// Plain TCP: http:// only.
class PlainIOHandler final : public IOHandler {
 public:
  explicit PlainIOHandler(HttpClient* owner) : IOHandler(owner) {}
  bool UsesTls() const override { return false; }
};

// TLS: https:// (and plain http://); chain and host name verified.
class TlsIOHandler final : public IOHandler {
 public:
  explicit TlsIOHandler(HttpClient* owner) : IOHandler(owner) {}
  bool UsesTls() const override { return true; }
};

class HttpClient {
 public:
  HttpClient();
  ~HttpClient();  // closes any connection, releases the owned handler
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The transport used by the next request (one of the handlers it owns);
  // without one, plain or TLS by the URL's scheme, receive buffer 32768.
  void SetIOHandler(IOHandler* handler);
  IOHandler* GetIOHandler() const;

  // Bound on the connection phase (name lookup, TCP connect and, over
  // TLS, the handshake); 0 leaves libcurl's own.
  void SetConnectTimeout(int ms);
  void SetOnWork(WorkEvent handler);        // raised on the requesting thread
  // Polled while a request runs (every 50 ms at the latest, whether data
  // arrives or not); true ends the transfer. Lets a cancel end a transfer
  // on which nothing arrives. A GET so ended returns normally; a HEAD
  // throws HttpError.
  void SetAbortCheck(std::function<bool()> check);

  // Size request: HEAD of url; connection and answer together within
  // totalTimeoutMs. Throws HttpError on failure (non-2xx included).
  void Head(const std::string& url, int totalTimeoutMs);
  // Content-Length of the last answer: -1 when absent or not a whole number
  // (rules in content_length.h).
  std::int64_t ResponseContentLength() const;
  long ResponseCode() const;  // status of the last answer; 0 when none came

  // GET url, the body written into dest at its current position, one Read
  // work event per received block. Returns normally when the body has
  // ended, after Disconnect() and when the abort check said so; throws
  // HttpError on any failure (an exception thrown by the work event is
  // turned into one too). No event is raised for the body of a non-2xx
  // answer. The final answer's Content-Length is read by the rules of
  // content_length.h: an invalid or conflicting one fails the GET before
  // any body event. Once connected, a transfer that receives no byte for
  // the idle bound fails, and so does one whose answer header is not
  // complete within the header bound. No total time bound.
  void Get(const std::string& url, MemoryStream& dest);
  // Closes the connection at once; may be called from inside a work event
  // (no further event follows) and more than once; from another thread the
  // transfer ends within 50 ms. Before a request it has no effect.
  void Disconnect();

  // A GET that receives no byte, of header or body, for this long (checked
  // every 50 ms) fails.
  static constexpr int kIdleTimeoutMs = 10000;
  // A GET whose final answer header has not ended this long after the
  // request went out fails, however steadily its bytes come: a header
  // trickled byte by byte is never idle. Far above any real answer (the
  // size request, connection included, gets 5 s).
  static constexpr int kHeaderTimeoutMs = 30000;
  // Header and trailer bytes of all answers of one request, interim 1xx
  // answers included; one byte more fails the request. The size of
  // libcurl's own limit on a response's headers (MAX_HTTP_RESP_HEADER_SIZE,
  // 300 KiB), which trailers escape.
  static constexpr std::int64_t kMaxHeaderBytes = 300 * 1024;
  // The two time bounds of a GET, shorter for a test; 0 restores the default.
  void SetIdleTimeout(int ms);
  void SetHeaderTimeout(int ms);

  struct Impl;  // opaque: the transfer's private state

 private:
  friend class IOHandler;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
