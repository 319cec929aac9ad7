// The calling thread's character set made UTF-8 for as long as this lives.
// glibc converts international names (AI_IDN, NI_IDN) from and to the
// character set of the thread's locale, and host texts here are UTF-8
// whatever locale the user runs the program in: the C locale (no
// conversion at all) and non-UTF-8 locales would otherwise break them.
#pragma once

#include <locale.h>

namespace platform::icmp {

class ScopedUtf8Locale {
 public:
  ScopedUtf8Locale();
  ~ScopedUtf8Locale();
  ScopedUtf8Locale(const ScopedUtf8Locale&) = delete;
  ScopedUtf8Locale& operator=(const ScopedUtf8Locale&) = delete;

 private:
  locale_t previous_ = nullptr;  // nullptr: nothing was changed
};

}  // namespace platform::icmp
