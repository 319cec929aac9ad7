// The one place where the program gives up the capabilities it was started
// with. The raw ICMP socket (platform/icmp/raw_privilege.cpp) is the only
// thing that needs one, CAP_NET_RAW, and raises it only for its socket() call.
#pragma once

namespace platform::process {

// Keeps of every capability only CAP_NET_RAW, and that only in the permitted
// set: the bounding set is cut down to CAP_NET_RAW (where CAP_SETPCAP allows
// it, as for root), permitted becomes {CAP_NET_RAW} within what was
// permitted, and the effective, inheritable and ambient sets become empty.
// Capabilities belong to each thread: call it before any other thread
// exists, so that every later thread starts from these sets. A process that
// holds no capability (a normal user's) is left as it was. False when the
// sets could not be brought down; the caller must not go on then.
bool KeepOnlyNetRaw();

}  // namespace platform::process
