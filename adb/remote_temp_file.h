#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "adb/host_stores.h"
#include "adb/link.h"

namespace zentutv {

// What a command that made the file says when the TV did not confirm its removal.
inline constexpr char kTempFileRemovalUnconfirmed[] = "未能确认电视上的临时文件已删除。";

// Where a fresh connection reaches the TV again when the operation's own link no longer does.
struct TVAddress {
  std::string host;
  int64_t port = 0;
  HostStores stores = UserStores();
};

// Owns a temporary file on the TV under a fresh random name. The file is removed when Remove()
// is called and otherwise when the owner goes away: by "rm -f" on the operation's link while
// that link answers, else over one fresh connection that authorizes only with what the TV
// already trusts (never a prompt on the screen, no progress texts). A file left behind after a
// dropped link would be a whole APK filling the TV's storage.
// Lives on the worker of the operation that made it and must not outlive its link.
class RemoteTempFile {
 public:
  // None when no random name could be made.
  static std::optional<RemoteTempFile> Create(TVLink& link, TVAddress address);

  RemoteTempFile(RemoteTempFile&& other) noexcept;
  RemoteTempFile& operator=(RemoteTempFile&&) = delete;
  RemoteTempFile(const RemoteTempFile&) = delete;
  RemoteTempFile& operator=(const RemoteTempFile&) = delete;
  ~RemoteTempFile();

  const std::string& path() const { return path_; }

  // Removes the file; true once the TV confirmed the removal. Tries once: later calls give
  // the first answer without going to the TV again.
  bool Remove();

 private:
  RemoteTempFile(TVLink& link, TVAddress address, std::string path);

  TVLink* link_;
  TVAddress address_;
  std::string path_;
  std::optional<bool> removed_;  // set by the first attempt
};

}  // namespace zentutv
