#include "platform/process/capabilities.h"

#include <sys/capability.h>
#include <sys/prctl.h>

namespace platform::process {
namespace {

bool Has(cap_t caps, cap_value_t cap, cap_flag_t set) {
  cap_flag_value_t v = CAP_CLEAR;
  return cap_get_flag(caps, cap, set, &v) == 0 && v == CAP_SET;
}

// Every capability but CAP_NET_RAW out of the bounding set, so that nothing
// this process runs (a browser opened by a link) can gain more. Needs
// CAP_SETPCAP in the effective set, which is raised for it from permitted.
bool CutBoundingSet(cap_t now) {
  const cap_value_t setpcap = CAP_SETPCAP;
  if (!Has(now, CAP_SETPCAP, CAP_EFFECTIVE) &&
      (cap_set_flag(now, CAP_EFFECTIVE, 1, &setpcap, CAP_SET) != 0 || cap_set_proc(now) != 0))
    return false;
  for (cap_value_t c = 0; c < cap_max_bits(); ++c) {
    if (c == CAP_NET_RAW || cap_get_bound(c) != 1) continue;
    if (cap_drop_bound(c) != 0) return false;
  }
  return true;
}

}  // namespace

bool KeepOnlyNetRaw() {
  cap_t now = cap_get_proc();
  if (!now) return false;
  const bool netRaw = Has(now, CAP_NET_RAW, CAP_PERMITTED);
  bool ok = !Has(now, CAP_SETPCAP, CAP_PERMITTED) || CutBoundingSet(now);
  cap_free(now);

  // Lowering the sets needs no privilege, so a normal user's process (which
  // holds nothing) goes through the same calls without effect.
  cap_t wanted = cap_init();
  if (!wanted) return false;
  const cap_value_t keep = CAP_NET_RAW;
  if (netRaw && cap_set_flag(wanted, CAP_PERMITTED, 1, &keep, CAP_SET) != 0) ok = false;
  if (ok && cap_set_proc(wanted) != 0) ok = false;
  // Lowering permitted and inheritable already empties the ambient set;
  // clearing it as well costs nothing where the kernel has one.
  if (ok && CAP_AMBIENT_SUPPORTED() && cap_reset_ambient() != 0) ok = false;

  // Read back what the kernel now holds for this thread.
  if (ok) {
    cap_t after = cap_get_proc();
    ok = after && cap_compare(after, wanted) == 0;
    if (after) cap_free(after);
  }
  cap_free(wanted);
  return ok;
}

}  // namespace platform::process
