// Secure-execution mode: the kernel started the process with more power than
// the user who started it (a file capability, a set-user-ID or set-group-ID
// bit). That user's environment then names code the process would run, so
// the program does not run at all.
#pragma once

namespace platform::process {

// True when the kernel set AT_SECURE for this process.
bool InSecureExecution();

// In secure-execution mode: writes one message on standard error, saying how
// to give unprivileged ICMP instead, and ends the process with exit code 1.
// Otherwise returns. Uses only system calls, so it may run before any
// library has initialised itself.
void RefuseSecureExecution();

}  // namespace platform::process
