/*
 * Turns a path into a held lock by opening the file and moving its flocked descriptor into the
 * result.
 */
#include "platform/keychain_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

namespace zentutv {

std::optional<KeychainLock> KeychainLock::Take(const std::filesystem::path& file) {
  std::error_code error;
  const std::filesystem::path folder = file.parent_path();
  if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
    std::filesystem::create_directories(folder.parent_path(), error);
    // EEXIST passes because another process may create the folder after the check above.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  }
  UniqueFd fd(open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.valid()) return std::nullopt;
  // A signal can interrupt the wait; only other errors give up.
  while (flock(fd.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return std::nullopt;
  }
  return KeychainLock(std::move(fd));
}

}  // namespace zentutv
