#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "install/install_package.h"

namespace zentutv {

inline constexpr char kLocalAPKUnreadable[] =
    "无法读取完整的 APK。请选择大小在 32 MB 以内的 ZentuTV 安装包。";
inline constexpr char kLocalAPKUnknown[] =
    "此文件的 SHA-256 无法与已知正式版或当前官方清单匹配。请从官网或 GitHub 下载 ZentuTV 正式包。";

// What a look at a picked APK found. `package` or `message`, never both. `sha256` is set
// whenever the file was read and is long enough to digest; `architectures` whenever the
// archive walk passed, also for an intact file nobody published.
struct LocalAPKInspection {
  std::optional<ZentuTVInstallPackage> package;
  std::optional<std::string> message;
  std::optional<std::string> sha256;
  std::optional<std::vector<std::string>> architectures;
};

// Finds the published record for a digest; none when nobody published it.
using DigestLookup = std::function<std::optional<ZentuTVInstallPackage>(const std::string&)>;

// Reads, digests and walks the file at `path`, then asks `lookup` for its digest. The record
// takes identity and requirements from the published match and nothing from the file's own
// manifest; its source is "本地 APK" and it carries the file's bytes. Blocks on the file and
// on `lookup`: a worker thread.
LocalAPKInspection InspectLocalAPK(const std::string& path, const DigestLookup& lookup);

}  // namespace zentutv
