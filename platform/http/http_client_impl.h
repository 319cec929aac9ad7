// Private state of HttpClient, shared with the handlers it owns.
#pragma once

#include <atomic>
#include <vector>

#include "platform/http/content_length.h"
#include "platform/http/http_client.h"

namespace platform {

struct HttpClient::Impl {
  std::vector<IOHandler*> owned;  // released with the client
  IOHandler* handler = nullptr;
  int connectTimeoutMs = 0;       // 0: libcurl's own bound
  int idleTimeoutMs = HttpClient::kIdleTimeoutMs;
  int headerTimeoutMs = HttpClient::kHeaderTimeoutMs;
  WorkEvent onWork;
  std::function<bool()> abortCheck;
  long responseCode = 0;
  ContentLengthReader contentLength;
  std::atomic<bool> disconnectRequested{false};
};

}  // namespace platform
