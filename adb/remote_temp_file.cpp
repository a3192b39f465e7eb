#include "adb/remote_temp_file.h"

#include "adb/authorize.h"
#include "adb/shell_query.h"
#include "adb/socket.h"
#include "adb/sync_upload.h"

namespace zentutv {
namespace {

constexpr int kRemoveSeconds = 4;
constexpr size_t kRemoveOutputBytes = 512;

// Clean-up runs even after the operation was interrupted.
bool RemoveOnLink(TVLink& link, const std::string& path) {
  if (link.broken) return false;
  link.interruptible = false;
  return SuccessfulQuery(link, "rm -f " + path, kRemoveSeconds, kRemoveOutputBytes).has_value();
}

// A second connection of its own, closed on return.
bool RemoveOverFreshLink(const TVAddress& address, const std::string& path) {
  UniqueFd socket = OpenTVSocket(address.host, address.port);
  if (!socket.valid()) return false;
  TVLink link(std::move(socket));
  link.interruptible = false;
  std::optional<std::string> ignored;
  if (!Authorize(
          link, address.host, address.port, [](const std::string&) {}, &ignored, address.stores,
          AuthorizeScope::kKnownOnly)) {
    return false;
  }
  return RemoveOnLink(link, path);
}

}  // namespace

std::optional<RemoteTempFile> RemoteTempFile::Create(TVLink& link, TVAddress address) {
  std::optional<std::string> path = CreateRemotePath();
  if (!path) return std::nullopt;
  return RemoteTempFile(link, std::move(address), std::move(*path));
}

RemoteTempFile::RemoteTempFile(TVLink& link, TVAddress address, std::string path)
    : link_(&link), address_(std::move(address)), path_(std::move(path)) {}

RemoteTempFile::RemoteTempFile(RemoteTempFile&& other) noexcept
    : link_(other.link_),
      address_(std::move(other.address_)),
      path_(std::move(other.path_)),
      removed_(other.removed_) {
  other.removed_ = true;  // the moved-from owner has nothing left to remove
}

RemoteTempFile::~RemoteTempFile() {
  Remove();
}

bool RemoteTempFile::Remove() {
  if (!removed_) {
    removed_ = RemoveOnLink(*link_, path_) || RemoveOverFreshLink(address_, path_);
  }
  return *removed_;
}

}  // namespace zentutv
