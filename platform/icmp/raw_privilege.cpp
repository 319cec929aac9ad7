#include "platform/icmp/raw_privilege.h"

#include <sys/capability.h>
#include <sys/socket.h>

#include <cerrno>

namespace platform::icmp {

int OpenWithNetRaw(int domain, int type, int protocol) {
  // libcap changes only the calling thread's sets (we do not link libpsx),
  // which is what we want: other threads keep what they had.
  cap_t caps = cap_get_proc();
  if (!caps) return -1;
  cap_flag_value_t permitted = CAP_CLEAR;
  cap_value_t net_raw = CAP_NET_RAW;
  if (cap_get_flag(caps, CAP_NET_RAW, CAP_PERMITTED, &permitted) != 0 || permitted != CAP_SET) {
    cap_free(caps);
    errno = EPERM;
    return -1;
  }
  int fd = -1;
  int saved = EPERM;
  if (cap_set_flag(caps, CAP_EFFECTIVE, 1, &net_raw, CAP_SET) == 0 && cap_set_proc(caps) == 0) {
    fd = socket(domain, type, protocol);
    saved = errno;
  }
  cap_set_flag(caps, CAP_EFFECTIVE, 1, &net_raw, CAP_CLEAR);
  cap_set_proc(caps);
  cap_free(caps);
  errno = saved;
  return fd;
}

}  // namespace platform::icmp
