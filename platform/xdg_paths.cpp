#include "platform/xdg_paths.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/unique_fd.h"

namespace zentutv {
namespace {

constexpr size_t kPasswdBufferStart = 1024;
constexpr size_t kPasswdBufferMax = 1 << 20;

// The home folder of the user database entry, for when HOME is unset or relative (a
// service or sudo environment); "/" when that has none either.
std::filesystem::path PasswdHome() {
  std::vector<char> buffer(kPasswdBufferStart);
  for (;;) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
    if (error == ERANGE && buffer.size() < kPasswdBufferMax) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (error != 0 || found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/') {
      return "/";
    }
    return found->pw_dir;
  }
}

std::filesystem::path BaseDir(const char* variable, const char* fallback_under_home) {
  const char* value = std::getenv(variable);
  // The XDG rules ignore relative paths.
  if (value != nullptr && value[0] == '/') return std::filesystem::path(value);
  const char* home = std::getenv("HOME");
  std::filesystem::path base = (home != nullptr && home[0] == '/') ? home : PasswdHome();
  return base / fallback_under_home;
}

bool WriteAll(int fd, std::string_view contents) {
  while (!contents.empty()) {
    ssize_t written = write(fd, contents.data(), contents.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    contents.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Makes the rename durable; a folder that cannot be synced fails the write.
bool SyncFolder(const std::filesystem::path& dir) {
  UniqueFd fd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd.valid() && fsync(fd.get()) == 0;
}

}  // namespace

bool MakeDirs(const std::filesystem::path& dir, unsigned mode) {
  std::error_code error;
  if (std::filesystem::is_directory(dir, error)) return true;
  std::filesystem::create_directories(dir.parent_path(), error);
  if (mkdir(dir.c_str(), mode) != 0 && errno != EEXIST) return false;
  return std::filesystem::is_directory(dir, error);
}

std::filesystem::path UserConfigDir() {
  return BaseDir("XDG_CONFIG_HOME", ".config") / "zentutv";
}

std::filesystem::path UserDataDir() {
  return BaseDir("XDG_DATA_HOME", ".local/share") / "zentutv";
}

bool ReplaceFileAtomically(const std::filesystem::path& file, std::string_view contents,
                           unsigned file_mode, unsigned dir_mode) {
  if (!MakeDirs(file.parent_path(), dir_mode)) return false;
  std::string temp = file.string() + ".XXXXXX";
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = fchmod(fd, file_mode) == 0 && WriteAll(fd, contents) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temp.c_str(), file.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  return SyncFolder(file.parent_path());
}

}  // namespace zentutv
