#include "install/read_selected_apk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "install/apk_limits.h"
#include "platform/unique_fd.h"

namespace zentutv {
namespace {

constexpr size_t kReadChunk = 32768;

bool HasAPKExtension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension == ".apk";
}

// The size of a regular file within the limits; none for anything else, which is not read.
std::optional<size_t> AcceptableFileSize(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  if (info.st_size <= 0 || static_cast<uint64_t>(info.st_size) > kMaxAPKBytes) return std::nullopt;
  return static_cast<size_t>(info.st_size);
}

// Reads to the end of `fd`; none on a read error or when the content passes the limit.
// `expected` (the size fstat gave) is reserved up front so a 32 MiB file never sits in a
// half-size buffer and a full one at once; a file that grows still reads correctly.
std::optional<Bytes> ReadWhole(int fd, size_t expected) {
  Bytes buffer;
  buffer.reserve(expected);
  uint8_t chunk[kReadChunk];
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    if (buffer.size() + static_cast<size_t>(got) > kMaxAPKBytes) return std::nullopt;
    buffer.insert(buffer.end(), chunk, chunk + got);
  }
  if (buffer.empty()) return std::nullopt;
  return buffer;
}

}  // namespace

std::optional<Bytes> ReadSelectedAPK(const std::string& path) {
  if (!HasAPKExtension(path)) return std::nullopt;
  return ReadAPKSizedFile(path);
}

std::optional<Bytes> ReadAPKSizedFile(const std::string& path) {
  UniqueFd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) return std::nullopt;
  const std::optional<size_t> size = AcceptableFileSize(fd.get());
  if (!size) return std::nullopt;
  return ReadWhole(fd.get(), *size);
}

}  // namespace zentutv
