#include "platform/clock.h"

#include <time.h>

namespace zentutv {

int64_t MonotonicMillis() {
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return -1;
  return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

int64_t WallClockSeconds() {
  timespec now{};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return -1;
  return now.tv_sec;
}

}  // namespace zentutv
