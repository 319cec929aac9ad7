#include "platform/icmp/host_resolver.h"

#include <netdb.h>
#include <sys/socket.h>

#include "platform/icmp/utf8_locale.h"

namespace platform::icmp {

std::optional<IpAddress> ResolveHost(const std::string& host) {
  if (auto literal = IpAddress::FromLiteral(host)) return literal;
  // The resolver would see only the text before a NUL.
  if (host.find('\0') != std::string::npos) return std::nullopt;

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;  // one entry per address, not one per socket type
  // An international name ("señor.example") is looked up in its ASCII
  // form ("xn--seor-hqa.example"), converted from UTF-8.
  hints.ai_flags = AI_IDN;
  addrinfo* list = nullptr;
  int rc;
  {
    const ScopedUtf8Locale utf8;
    rc = getaddrinfo(host.c_str(), nullptr, &hints, &list);
  }
  if (rc != 0) return std::nullopt;

  std::optional<IpAddress> v4, v6;
  for (const addrinfo* ai = list; ai; ai = ai->ai_next) {
    auto a = IpAddress::FromSockaddr(ai->ai_addr, ai->ai_addrlen);
    if (!a) continue;
    if (a->family == Family::V4 && !v4) v4 = a;
    if (a->family == Family::V6 && !v6) v6 = a;
  }
  freeaddrinfo(list);
  return v4 ? v4 : v6;
}

}  // namespace platform::icmp
