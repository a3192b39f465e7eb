#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "install/install_package.h"
#include "platform/bytes.h"

namespace zentutv {

inline constexpr char kNoMatchingDownload[] =
    "没有取得与官方 SHA-256 匹配的所选版别，请重新检查或选择本地 APK。";
inline constexpr char kDownloadingFromGitHub[] = "正在从 GitHub 下载并校验 ZentuTV…";
inline constexpr char kDownloadingFromWebsite[] = "正在从官网下载并校验 ZentuTV…";

// The package's bytes, proven to be the published file: its own bytes when it carries them,
// else the first of its URLs whose download has the package's digest. The bytes must also be
// an intact APK archive and the edition one we install (0, 1 or 2). Null otherwise. Local
// bytes are shared with the record, never copied.
// `progress` gets a text before each download. Blocks on the downloads: a worker thread;
// `progress` runs on that thread too.
std::shared_ptr<const Bytes> VerifiedPackageBytes(
    const ZentuTVInstallPackage& package, const std::function<void(const std::string&)>& progress);

}  // namespace zentutv
