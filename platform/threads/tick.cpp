#include "platform/threads/tick.h"

#include <chrono>

namespace platform {

std::int64_t GetTickCount64() {
  // steady_clock is CLOCK_MONOTONIC on Linux: wall-clock changes do not move it.
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace platform
