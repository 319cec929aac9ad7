#pragma once
#include <cstdint>

namespace platform {
// The system's monotonic millisecond tick (never goes back, unaffected by
// changes of the wall clock). One clock for the speed-test start and its
// download workers.
std::int64_t GetTickCount64();
}  // namespace platform
