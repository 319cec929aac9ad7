#include "platform/icmp/utf8_locale.h"

namespace platform::icmp {
namespace {

// Made once and kept for the life of the process; only its character set
// matters, the other categories stay those of the C locale. Null where
// the system has no C.UTF-8 (glibc before 2.35 without a distribution's
// own): the thread then keeps its locale.
locale_t Utf8() {
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  return utf8;
}

}  // namespace

ScopedUtf8Locale::ScopedUtf8Locale() {
  if (const locale_t utf8 = Utf8()) previous_ = uselocale(utf8);
}

ScopedUtf8Locale::~ScopedUtf8Locale() {
  if (previous_) uselocale(previous_);
}

}  // namespace platform::icmp
