#pragma once

#include <cstddef>

namespace zentutv {

// The most bytes of an APK ever held in memory, whether picked, downloaded or read back.
inline constexpr size_t kMaxAPKBytes = 33554432;

}  // namespace zentutv
