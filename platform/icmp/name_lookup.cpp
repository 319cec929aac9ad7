// NameLookup::ResolveIPToName, declared with the echo client.
#include <netdb.h>
#include <sys/socket.h>

#include "platform/icmp/echo_client.h"
#include "platform/icmp/utf8_locale.h"

namespace platform {

std::string NameLookup::ResolveIPToName(const std::string& address) const {
  if (address.empty() || address.find('\0') != std::string::npos) return address;
  // Numeric parsing only, so that a name given here is never looked up
  // forwards; it also takes an IPv6 zone ("fe80::1%eth0").
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_flags = AI_NUMERICHOST;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* list = nullptr;
  if (getaddrinfo(address.c_str(), nullptr, &hints, &list) != 0) return address;
  char name[NI_MAXHOST] = {};
  int rc;
  {
    // An international name comes back in UTF-8 ("señor.example"), which
    // is what the grid shows; a label that is no valid ASCII form of one
    // comes back as it is.
    const icmp::ScopedUtf8Locale utf8;
    rc = getnameinfo(list->ai_addr, list->ai_addrlen, name, sizeof name, nullptr, 0, NI_NAMEREQD | NI_IDN);
  }
  freeaddrinfo(list);
  if (rc != 0 || name[0] == '\0') return address;
  return name;
}

}  // namespace platform
