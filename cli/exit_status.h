#pragma once

namespace zentutv {

// Exit statuses of every `zentutv` command.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

}  // namespace zentutv
