// CAP_NET_RAW only for the moment a raw socket is opened.
#pragma once

namespace platform::icmp {

// socket(domain, type, protocol) with CAP_NET_RAW raised in this thread's
// effective set for the call and dropped from it afterwards, whatever it
// was before, so that the rest of the thread runs without it. -1 with
// errno EPERM when the capability is not in the permitted set.
int OpenWithNetRaw(int domain, int type, int protocol);

}  // namespace platform::icmp
