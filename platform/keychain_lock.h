#pragma once

#include <filesystem>
#include <optional>

#include "platform/unique_fd.h"

namespace zentutv {

// An exclusive lock on a file, shared by every process and thread of the user that names the
// same file: each holder opens the file anew, and flock(2) makes holders of different open
// files wait for each other. Released when destroyed. Owned by the thread that took it.
class KeychainLock {
 public:
  KeychainLock(KeychainLock&&) noexcept = default;
  KeychainLock& operator=(KeychainLock&&) noexcept = default;

  // Blocks until the lock on `file` is held, creating the file (mode 0600) and its folder
  // (mode 0700) when missing. None when the file cannot be opened or locked.
  static std::optional<KeychainLock> Take(const std::filesystem::path& file);

 private:
  explicit KeychainLock(UniqueFd fd) : fd_(std::move(fd)) {}
  UniqueFd fd_;
};

}  // namespace zentutv
