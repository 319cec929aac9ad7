/*
 * Checks the kernel's AT_SECURE flag and, when it is set, writes a fixed message to standard error
 * with bare write calls and ends the process.
 */
#include "platform/process/secure_execution.h"

#include <sys/auxv.h>
#include <unistd.h>

namespace platform::process {

bool InSecureExecution() { return getauxval(AT_SECURE) != 0; }

void RefuseSecureExecution() {
  if (!InSecureExecution()) return;
  static constexpr char kMessage[] =
      "tarvex: refusing to run with a file capability or a set-user/group-ID bit: the starting "
      "user's environment could load code into it. Remove them (setcap -r, chmod ug-s) and allow "
      "unprivileged ICMP instead: sysctl -w net.ipv4.ping_group_range=\"0 2147483647\"\n";
  const char* p = kMessage;
  ssize_t left = sizeof kMessage - 1;
  // write may take only part, so it loops; an error or zero stops it rather than spinning.
  while (left > 0) {
    const ssize_t n = write(STDERR_FILENO, p, static_cast<size_t>(left));
    if (n <= 0) break;
    p += n;
    left -= n;
  }
  // _exit skips atexit handlers and stdio flushing.
  _exit(1);
}

}  // namespace platform::process
