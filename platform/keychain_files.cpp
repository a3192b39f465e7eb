// The keychain as owner-only files, for users without a Secret Service.
//
// One file per item, named by the hex of its tag or of its service and account, so no name
// can reach outside the folder. Items are written by atomic replace; readers see the old or
// the new value, never a mix.

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <string>

#include "platform/keychain.h"
#include "platform/unique_fd.h"
#include "platform/xdg_paths.h"

namespace zentutv {
namespace {

constexpr unsigned kFolderMode = 0700;
constexpr unsigned kFileMode = 0600;
// Far above any key or link; a larger file is not ours.
constexpr off_t kMaxItemSize = 64 * 1024;
// ReplaceFileAtomically's temporary files add ".XXXXXX" to the name.
constexpr size_t kMaxNameLength = NAME_MAX - 7;
// Apart from ".lock": a caller holds this one while our methods take ".lock" per call.
constexpr char kCreationLockFile[] = ".create-lock";

std::optional<std::string> RSAKeyFileName(std::string_view tag) {
  std::string name = "rsa-" + HexEncode(AsBytes(tag));
  if (name.size() > kMaxNameLength) return std::nullopt;
  return name;
}

std::optional<std::string> PasswordFileName(std::string_view service, std::string_view account) {
  std::string name = "password-" + HexEncode(AsBytes(service)) + "-" + HexEncode(AsBytes(account));
  if (name.size() > kMaxNameLength) return std::nullopt;
  return name;
}

// Only the user may see into the folder or the files: owned by us, no group or other bits.
bool OwnerOnly(const struct stat& info) {
  return info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

// Creates the folder (owner-only) when missing, then checks that it is a real folder of
// ours that nobody else can read.
bool PrepareFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder.parent_path(), error);
  if (mkdir(folder.c_str(), kFolderMode) != 0 && errno != EEXIST) return false;
  UniqueFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat info {};
  return fd.valid() && fstat(fd.get(), &info) == 0 && S_ISDIR(info.st_mode) && OwnerOnly(info);
}

// An exclusive advisory lock on a side file in the folder, held for one operation, so that
// another process's check-then-write cannot interleave with ours.
class FolderLock {
 public:
  explicit FolderLock(const std::filesystem::path& folder)
      : fd_(open((folder / ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                 kFileMode)) {
    if (fd_.valid() && flock(fd_.get(), LOCK_EX) != 0) fd_.reset();
  }
  bool held() const { return fd_.valid(); }

 private:
  UniqueFd fd_;
};

enum class Presence { kPresent, kAbsent, kUnknown };

Presence ItemPresence(const std::filesystem::path& file) {
  struct stat info {};
  if (lstat(file.c_str(), &info) == 0) return Presence::kPresent;
  return errno == ENOENT ? Presence::kAbsent : Presence::kUnknown;
}

KeychainStatus ReadItem(const std::filesystem::path& file, SecretBytes* contents) {
  UniqueFd fd(open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) {
    return errno == ENOENT ? KeychainStatus::kItemNotFound : KeychainStatus::kFailure;
  }
  struct stat info {};
  if (fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || !OwnerOnly(info) ||
      info.st_size > kMaxItemSize) {
    return KeychainStatus::kFailure;
  }
  SecretBytes bytes(static_cast<size_t>(info.st_size));
  size_t filled = 0;
  while (filled < bytes.size()) {
    ssize_t got = read(fd.get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return KeychainStatus::kFailure;
    filled += static_cast<size_t>(got);
  }
  *contents = std::move(bytes);
  return KeychainStatus::kSuccess;
}

bool WriteItem(const std::filesystem::path& file, ByteSpan contents) {
  return ReplaceFileAtomically(file, AsText(contents), kFileMode, kFolderMode);
}

// Safe from any thread: `mutex_` serializes this process's calls, and a FolderLock
// serializes them with other processes that use the same folder.
class FileKeychain final : public Keychain {
 public:
  explicit FileKeychain(std::filesystem::path folder) : folder_(std::move(folder)) {}

  KeychainStatus FindRSAKey(std::string_view tag, std::optional<RSAKey>* key) override {
    std::optional<std::string> name = RSAKeyFileName(tag);
    if (!name) return KeychainStatus::kFailure;
    return Locked([&] {
      SecretBytes der;
      KeychainStatus status = ReadItem(folder_ / *name, &der);
      if (status != KeychainStatus::kSuccess) return status;
      std::optional<RSAKey> parsed = RSAKey::FromPrivateDER(der.span());
      if (!parsed) return KeychainStatus::kFailure;
      *key = std::move(parsed);
      return KeychainStatus::kSuccess;
    });
  }

  // Refuses when a key under `tag` exists or cannot be ruled out, so a key is never replaced.
  KeychainStatus CreateRSAKey(std::string_view tag, int bits, std::optional<RSAKey>* key) override {
    std::optional<std::string> name = RSAKeyFileName(tag);
    if (!name) return KeychainStatus::kFailure;
    return Locked([&] {
      if (ItemPresence(folder_ / *name) != Presence::kAbsent) return KeychainStatus::kFailure;
      std::optional<RSAKey> generated = RSAKey::Generate(bits);
      if (!generated) return KeychainStatus::kFailure;
      std::optional<SecretBytes> der = generated->PrivateDER();
      if (!der || !WriteItem(folder_ / *name, der->span())) return KeychainStatus::kFailure;
      *key = std::move(generated);
      return KeychainStatus::kSuccess;
    });
  }

  std::optional<KeychainLock> LockItemCreation() override {
    if (!PrepareFolder(folder_)) return std::nullopt;
    return KeychainLock::Take(folder_ / kCreationLockFile);
  }

  KeychainStatus AddPassword(std::string_view service, std::string_view account,
                             ByteSpan value) override {
    std::optional<std::string> name = PasswordFileName(service, account);
    if (!name) return KeychainStatus::kFailure;
    return Locked([&] {
      if (ItemPresence(folder_ / *name) != Presence::kAbsent) return KeychainStatus::kFailure;
      return WriteItem(folder_ / *name, value) ? KeychainStatus::kSuccess
                                               : KeychainStatus::kFailure;
    });
  }

  KeychainStatus UpdatePassword(std::string_view service, std::string_view account,
                                ByteSpan value) override {
    std::optional<std::string> name = PasswordFileName(service, account);
    if (!name) return KeychainStatus::kFailure;
    return Locked([&] {
      switch (ItemPresence(folder_ / *name)) {
        case Presence::kAbsent:
          return KeychainStatus::kItemNotFound;
        case Presence::kUnknown:
          return KeychainStatus::kFailure;
        case Presence::kPresent:
          break;
      }
      return WriteItem(folder_ / *name, value) ? KeychainStatus::kSuccess
                                               : KeychainStatus::kFailure;
    });
  }

  KeychainStatus FindPassword(std::string_view service, std::string_view account,
                              SecretBytes* value) override {
    std::optional<std::string> name = PasswordFileName(service, account);
    if (!name) return KeychainStatus::kFailure;
    return Locked([&] { return ReadItem(folder_ / *name, value); });
  }

  KeychainStatus DeletePassword(std::string_view service, std::string_view account) override {
    std::optional<std::string> name = PasswordFileName(service, account);
    if (!name) return KeychainStatus::kFailure;
    return Locked([&] {
      if (unlink((folder_ / *name).c_str()) == 0) return KeychainStatus::kSuccess;
      return errno == ENOENT ? KeychainStatus::kItemNotFound : KeychainStatus::kFailure;
    });
  }

 private:
  // Runs `operation` with the folder checked and both locks held.
  template <typename Operation>
  KeychainStatus Locked(Operation operation) {
    std::lock_guard lock(mutex_);
    if (!PrepareFolder(folder_)) return KeychainStatus::kFailure;
    FolderLock folder_lock(folder_);
    if (!folder_lock.held()) return KeychainStatus::kFailure;
    return operation();
  }

  const std::filesystem::path folder_;
  std::mutex mutex_;
};

}  // namespace

std::unique_ptr<Keychain> MakeFileKeychain(std::string directory) {
  return std::make_unique<FileKeychain>(std::filesystem::path(std::move(directory)));
}

}  // namespace zentutv
