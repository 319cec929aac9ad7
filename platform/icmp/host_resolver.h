// The address one probe goes to.
#pragma once

#include <optional>
#include <string>

#include "platform/icmp/ip_address.h"

namespace platform::icmp {

// An IPv4 or IPv6 literal as it stands; any other text, the empty one
// included, goes to the resolver unaltered, and its first IPv4 address
// is taken, else its first IPv6 one. Nothing when there is no address.
std::optional<IpAddress> ResolveHost(const std::string& host);

}  // namespace platform::icmp
