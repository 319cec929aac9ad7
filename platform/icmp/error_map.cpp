#include "platform/icmp/error_map.h"

#include <array>

namespace platform::icmp {
namespace {

using E = TICMPError;

// IPv4 destination unreachable, by code.
constexpr std::array<E, 16> kV4Unreach = {
    E::IE_UnreachRoute,  //  0 network unreachable
    E::IE_UnreachAddr,   //  1 host unreachable
    E::IE_UnreachOther,  //  2 protocol unreachable
    E::IE_UnreachPort,   //  3 port unreachable
    E::IE_UnreachOther,  //  4 fragmentation needed and DF set
    E::IE_UnreachRoute,  //  5 source route failed
    E::IE_UnreachRoute,  //  6 destination network unknown
    E::IE_UnreachAddr,   //  7 destination host unknown
    E::IE_UnreachOther,  //  8 source host isolated
    E::IE_UnreachAdmin,  //  9 network administratively prohibited
    E::IE_UnreachAdmin,  // 10 host administratively prohibited
    E::IE_UnreachRoute,  // 11 network unreachable for type of service
    E::IE_UnreachAddr,   // 12 host unreachable for type of service
    E::IE_UnreachAdmin,  // 13 communication administratively prohibited
    E::IE_UnreachAdmin,  // 14 host precedence violation
    E::IE_UnreachAdmin,  // 15 precedence cut-off in effect
};

// ICMPv6 destination unreachable, by code.
constexpr std::array<E, 8> kV6Unreach = {
    E::IE_UnreachRoute,  // 0 no route to destination
    E::IE_UnreachAdmin,  // 1 communication administratively prohibited
    E::IE_UnreachRoute,  // 2 beyond scope of source address
    E::IE_UnreachAddr,   // 3 address unreachable
    E::IE_UnreachPort,   // 4 port unreachable
    E::IE_UnreachAdmin,  // 5 source address failed ingress/egress policy
    E::IE_UnreachAdmin,  // 6 reject route to destination
    E::IE_UnreachRoute,  // 7 error in source routing header
};

}  // namespace

TICMPError MapErrorAnswer(Family family, std::uint8_t type, std::uint8_t code) {
  if (family == Family::V4) {
    if (type == 11) return E::IE_TTLExceed;
    if (type == 3) return code < kV4Unreach.size() ? kV4Unreach[code] : E::IE_UnreachOther;
  } else {
    if (type == 3) return E::IE_TTLExceed;
    if (type == 1) return code < kV6Unreach.size() ? kV6Unreach[code] : E::IE_UnreachOther;
  }
  // Source quench, parameter problem, packet too big.
  return E::IE_Other;
}

}  // namespace platform::icmp
