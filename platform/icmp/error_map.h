// Which TICMPError an ICMP error answer is.
#pragma once

#include <cstdint>

#include "platform/icmp/echo_client.h"
#include "platform/icmp/ip_address.h"

namespace platform::icmp {

TICMPError MapErrorAnswer(Family family, std::uint8_t type, std::uint8_t code);

}  // namespace platform::icmp
