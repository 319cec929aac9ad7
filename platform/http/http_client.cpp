#include "platform/http/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <exception>
#include <mutex>
#include <string>

#include "platform/http/http_client_impl.h"
#include "platform/threads/tick.h"

namespace platform {
namespace {

// How long one wait for socket activity lasts at most: the bound on how
// late the abort check, Disconnect from another thread and the idle bound
// are seen.
constexpr int kPollMs = 50;

void initCurlOnce() {
  static std::once_flag once;
  // Never cleaned up: workers may still be inside libcurl when the
  // program ends.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isSuccess(long code) { return code >= 200 && code <= 299; }

std::string statusMessage(long code) { return "HTTP status " + std::to_string(code); }

struct Transfer {
  HttpClient::Impl* impl = nullptr;
  CURL* easy = nullptr;
  MemoryStream* dest = nullptr;  // null for HEAD
  std::int64_t bodyBytes = 0;
  std::int64_t headerBytes = 0;  // every answer's header lines and the trailers
  long answerStatus = 0;         // status line of the answer being read
  bool statusChecked = false;
  bool statusRefused = false;    // body of a non-2xx answer refused
  bool endedByUs = false;        // Disconnect or abort check
  bool connected = false;
  bool headerEnded = false;      // the final answer's blank line was seen
  size_t maxBlock = 32768;       // the handler's receive buffer size
  std::int64_t connectedMs = 0;
  std::int64_t lastActivityMs = 0;
  std::string callbackError;
};

// "HTTP/1.1 200 OK" gives 200; 0 when there is no three-digit code.
long statusOf(std::string_view line) {
  const size_t blank = line.find(' ');
  if (blank == std::string_view::npos || line.size() < blank + 4) return 0;
  long code = 0;
  for (size_t i = blank + 1; i < blank + 4; ++i) {
    if (line[i] < '0' || line[i] > '9') return 0;
    code = code * 10 + (line[i] - '0');
  }
  return code;
}

bool isInterim(long code) { return code >= 100 && code <= 199; }

// Returning less than n makes libcurl end the transfer with an error.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t n = size * count;
  t.lastActivityMs = GetTickCount64();
  // libcurl keeps every header and trailer line, and its own limit leaves
  // trailers out: without this count endless trailers grow the process
  // without end.
  t.headerBytes += static_cast<std::int64_t>(n);
  if (t.headerBytes > HttpClient::kMaxHeaderBytes) {
    t.callbackError = "answer header larger than " + std::to_string(HttpClient::kMaxHeaderBytes) + " bytes";
    return 0;
  }
  // After the final answer's header only trailers come; they carry no
  // length of the body.
  if (t.headerEnded) return n;
  const std::string_view line(data, n);
  // Each answer (an interim 1xx one included) starts with its status line;
  // only the last answer's Content-Length counts.
  if (line.starts_with("HTTP/")) {
    t.impl->contentLength.Reset();
    t.answerStatus = statusOf(line);
  } else if (line == "\r\n" || line == "\n") {
    if (!isInterim(t.answerStatus)) {
      t.headerEnded = true;
      // libcurl would read "1e9" as 1 and take the last of two differing
      // lengths; a download needs the length the size request trusts.
      if (t.dest != nullptr && t.impl->contentLength.Invalid()) {
        t.callbackError = "invalid or conflicting Content-Length";
        return 0;
      }
    }
  } else {
    t.impl->contentLength.AddHeaderLine(line);
  }
  return n;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t n = size * count;
  t.lastActivityMs = GetTickCount64();
  if (t.impl->disconnectRequested.load()) {
    t.endedByUs = true;
    return CURL_WRITEFUNC_ERROR;
  }
  if (!t.statusChecked) {
    long code = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
    if (!isSuccess(code)) {
      t.statusRefused = true;
      return CURL_WRITEFUNC_ERROR;
    }
    t.statusChecked = true;
  }
  if (t.dest == nullptr) return n;
  // libcurl hands over at most 16 KiB, and never less than 1 KiB per call
  // even for a smaller receive buffer: a block never exceeds the buffer.
  for (size_t done = 0; done < n;) {
    const size_t piece = std::min(n - done, t.maxBlock);
    try {
      t.dest->Write(data + done, piece);
      t.bodyBytes += static_cast<std::int64_t>(piece);
      if (t.impl->onWork) t.impl->onWork(WorkMode::Read, t.bodyBytes);
    } catch (const std::exception& e) {
      t.callbackError = std::string("work event failed: ") + e.what();
      return CURL_WRITEFUNC_ERROR;
    } catch (...) {
      t.callbackError = "work event failed";
      return CURL_WRITEFUNC_ERROR;
    }
    if (t.impl->disconnectRequested.load()) {
      t.endedByUs = true;
      return CURL_WRITEFUNC_ERROR;
    }
    done += piece;
  }
  return n;
}

// Called once the connection (TLS included) stands, right before the
// request goes out: from here on the idle bound applies.
int onConnected(void* user, char*, char*, int, int) {
  auto& t = *static_cast<Transfer*>(user);
  t.connected = true;
  t.connectedMs = GetTickCount64();
  t.lastActivityMs = t.connectedMs;
  return CURL_PREREQFUNC_OK;
}

// Owns the two libcurl handles of one request.
struct Handles {
  CURL* easy = curl_easy_init();
  CURLM* multi = curl_multi_init();
  bool added = false;
  ~Handles() {
    if (added) curl_multi_remove_handle(multi, easy);
    if (easy != nullptr) curl_easy_cleanup(easy);  // closes the connection
    if (multi != nullptr) curl_multi_cleanup(multi);
  }
};

}  // namespace

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) { initCurlOnce(); }

HttpClient::~HttpClient() {
  auto owned = std::move(impl_->owned);
  impl_->owned.clear();
  for (IOHandler* h : owned) {
    h->owner_ = nullptr;
    delete h;
  }
}

void HttpClient::SetIOHandler(IOHandler* handler) { impl_->handler = handler; }
IOHandler* HttpClient::GetIOHandler() const { return impl_->handler; }
void HttpClient::SetConnectTimeout(int ms) { impl_->connectTimeoutMs = ms; }
void HttpClient::SetIdleTimeout(int ms) { impl_->idleTimeoutMs = ms > 0 ? ms : kIdleTimeoutMs; }
void HttpClient::SetHeaderTimeout(int ms) { impl_->headerTimeoutMs = ms > 0 ? ms : kHeaderTimeoutMs; }
void HttpClient::SetOnWork(WorkEvent handler) { impl_->onWork = std::move(handler); }
void HttpClient::SetAbortCheck(std::function<bool()> check) { impl_->abortCheck = std::move(check); }
std::int64_t HttpClient::ResponseContentLength() const { return impl_->contentLength.Value(); }
long HttpClient::ResponseCode() const { return impl_->responseCode; }
void HttpClient::Disconnect() { impl_->disconnectRequested.store(true); }

namespace {

// One request from start to end. Returns normally when it completed with a
// 2xx answer or was ended by us (endedByUs tells which); throws HttpError
// on everything else.
void perform(HttpClient::Impl& impl, const std::string& url, MemoryStream* dest,
             int totalTimeoutMs, bool& endedByUs) {
  impl.responseCode = 0;
  impl.contentLength.Reset();
  endedByUs = false;

  const IOHandler* handler = impl.handler;
  const bool tls = handler == nullptr || handler->UsesTls();
  const long bufferSize = handler != nullptr ? handler->RecvBufferSize() : 32768;

  Handles h;
  if (h.easy == nullptr || h.multi == nullptr) throw HttpError("cannot set up the HTTP request");
  Transfer t;
  t.impl = &impl;
  t.easy = h.easy;
  t.dest = dest;
  t.maxBlock = static_cast<size_t>(std::max(bufferSize, 1L));
  char errorText[CURL_ERROR_SIZE] = {};

  CURL* e = h.easy;
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM around name lookups in threads
  curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  // A plain handler speaks HTTP only; https through it fails.
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, tls ? "http,https" : "http");
  curl_easy_setopt(e, CURLOPT_PROXY, "");  // never a proxy from the environment
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  // Chain and host name verified against the system's trusted certificates
  // (libcurl's built-in store path); protocols and ciphers left at defaults.
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(e, CURLOPT_BUFFERSIZE, bufferSize);
  // A lookup that has been given up (time bound, cancel) is not waited
  // for: without this, cleanup joins libcurl's resolver thread until the
  // system's lookup returns by itself (10 s and more with a silent name
  // server), holding the size request or the freeing of a worker. The
  // thread is left to end on its own when that lookup returns, and frees
  // its own data then.
  curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
  if (impl.connectTimeoutMs > 0)
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(impl.connectTimeoutMs));
  if (totalTimeoutMs > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(totalTimeoutMs));
  if (dest == nullptr) {
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    // libcurl would fail a HEAD whose Content-Length is not a number; we
    // read that header ourselves, and a HEAD has no body to delimit.
    curl_easy_setopt(e, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
  }
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &onHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &onConnected);
  curl_easy_setopt(e, CURLOPT_PREREQDATA, &t);

  if (curl_multi_add_handle(h.multi, e) != CURLM_OK) throw HttpError("cannot start the HTTP request");
  h.added = true;

  // Our own loop instead of curl_easy_perform: between short waits we look
  // at the abort check, at Disconnect from another thread and at the idle
  // bound, whether data arrives or not.
  bool idleExpired = false;
  bool headerExpired = false;
  for (;;) {
    int running = 0;
    const CURLMcode mc = curl_multi_perform(h.multi, &running);
    if (mc != CURLM_OK) throw HttpError(curl_multi_strerror(mc));
    if (running == 0 || t.endedByUs) break;
    if (impl.disconnectRequested.load() || (impl.abortCheck && impl.abortCheck())) {
      t.endedByUs = true;
      break;
    }
    if (dest != nullptr && t.connected) {
      const std::int64_t now = GetTickCount64();
      if (now - t.lastActivityMs >= impl.idleTimeoutMs) {
        idleExpired = true;
        break;
      }
      if (!t.headerEnded && now - t.connectedMs >= impl.headerTimeoutMs) {
        headerExpired = true;
        break;
      }
    }
    int events = 0;
    curl_multi_poll(h.multi, nullptr, 0, kPollMs, &events);
    // Once the request is out libcurl waits only to read, so an event is
    // bytes arriving (or the peer's close, which ends the transfer): also
    // bytes that complete no header line.
    if (events > 0) t.lastActivityMs = GetTickCount64();
  }

  CURLcode result = CURLE_OK;
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(h.multi, &left))
    if (msg->msg == CURLMSG_DONE) result = msg->data.result;
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &impl.responseCode);

  if (!t.callbackError.empty()) throw HttpError(t.callbackError);
  if (t.endedByUs) {
    endedByUs = true;
    return;
  }
  if (idleExpired) throw HttpError("no data received for " + std::to_string(impl.idleTimeoutMs) + " ms");
  if (headerExpired)
    throw HttpError("answer header not complete within " + std::to_string(impl.headerTimeoutMs) + " ms");
  if (t.statusRefused) throw HttpError(statusMessage(impl.responseCode));
  if (result != CURLE_OK)
    throw HttpError(errorText[0] != '\0' ? std::string(errorText) : curl_easy_strerror(result));
  if (!isSuccess(impl.responseCode)) throw HttpError(statusMessage(impl.responseCode));
  // libcurl accepts an answer whose header the server cut off; we do not.
  if (!t.headerEnded) throw HttpError("incomplete answer header");
}

}  // namespace

void HttpClient::Head(const std::string& url, int totalTimeoutMs) {
  impl_->disconnectRequested.store(false);
  bool endedByUs = false;
  try {
    perform(*impl_, url, nullptr, totalTimeoutMs, endedByUs);
  } catch (const HttpError&) {
    throw;
  } catch (const std::exception& e) {
    throw HttpError(e.what());
  }
  if (endedByUs) throw HttpError("request cancelled");
}

void HttpClient::Get(const std::string& url, MemoryStream& dest) {
  impl_->disconnectRequested.store(false);
  bool endedByUs = false;
  try {
    perform(*impl_, url, &dest, 0, endedByUs);
  } catch (const HttpError&) {
    throw;
  } catch (const std::exception& e) {
    throw HttpError(e.what());
  }
}

}  // namespace platform
