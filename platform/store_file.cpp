#include "platform/store_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "platform/unique_fd.h"

namespace zentutv {
namespace {

// mkostemp's "XXXXXX".
constexpr size_t kTempSuffixLength = 6;
// Enough names for many moves within one second; past that the move fails and nothing is lost.
constexpr int kMaxAsideSuffix = 100;

bool ReadAll(int fd, std::string* contents) {
  char buffer[16384];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    contents->append(buffer, static_cast<size_t>(got));
  }
}

std::string UTCStamp() {
  time_t now = time(nullptr);
  struct tm utc {};
  char text[32] = {};
  if (gmtime_r(&now, &utc) == nullptr || strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc) == 0) {
    return "unknown-time";
  }
  return text;
}

// Renames without replacing an existing target. Falls back to link + unlink where the file
// system lacks RENAME_NOREPLACE; link refuses an existing target as well.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (link(from.c_str(), to.c_str()) != 0) return false;
  if (unlink(from.c_str()) == 0) return true;
  unlink(to.c_str());
  return false;
}

bool IsOurTemporaryName(const std::string& name, const std::string& prefix) {
  if (name.size() != prefix.size() + kTempSuffixLength || name.compare(0, prefix.size(), prefix)) {
    return false;
  }
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

}  // namespace

StoreFileRead ReadStoreFile(const std::filesystem::path& file) {
  StoreFileRead result;
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  UniqueFd fd(open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd.valid()) {
    result.state =
        errno == ENOENT ? StoreFileRead::State::kMissing : StoreFileRead::State::kUnreadable;
    return result;
  }
  struct stat info {};
  if (fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      !ReadAll(fd.get(), &result.contents)) {
    result.state = StoreFileRead::State::kUnreadable;
    result.contents.clear();
    return result;
  }
  result.state = StoreFileRead::State::kRead;
  return result;
}

std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file) {
  const std::string base = file.string() + ".damaged-" + UTCStamp();
  for (int n = 1; n <= kMaxAsideSuffix; ++n) {
    std::filesystem::path kept = n == 1 ? base : base + "-" + std::to_string(n);
    if (RenameNoReplace(file, kept)) return kept;
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

void RemoveLeftoverTemporaries(const std::filesystem::path& file) {
  const std::string prefix = file.filename().string() + ".";
  std::error_code error;
  std::filesystem::directory_iterator it(file.parent_path(), error);
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::error_code ignored;
    // Best effort: a temporary file that cannot be removed costs space, not data.
    if (IsOurTemporaryName(name, prefix) && it->is_regular_file(ignored) &&
        !it->is_symlink(ignored)) {
      std::filesystem::remove(it->path(), ignored);
    }
  }
}

}  // namespace zentutv
