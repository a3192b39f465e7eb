#pragma once

#include <cstdint>

namespace zentutv {

// Milliseconds of the monotonic clock, or -1 if it cannot be read. Safe from any thread.
int64_t MonotonicMillis();

// Seconds since the Unix epoch by the wall clock, or -1.
int64_t WallClockSeconds();

}  // namespace zentutv
