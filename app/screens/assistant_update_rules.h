#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/update/update_outcome.h"

namespace zentutv {

// What the assistant update screen decides, apart from its widgets: its texts and what it
// shows before, during and after a check. Pure functions, called on the main thread.

inline constexpr std::string_view kUpdateTitle = "手机助手更新";
inline constexpr std::string_view kUpdateNote =
    "可以在未连接电视时检查更新。下载的 IPA 可按原来的签名方式安装。";
inline constexpr std::string_view kUpdateIdleStatus =
    "点「检查更新」查看 GitHub 正式发布的 iOS 安装包。";
inline constexpr std::string_view kUpdateCheckButton = "检查更新";
inline constexpr std::string_view kUpdateDownloadButton = "下载新版 IPA";
inline constexpr std::string_view kUpdateReleasesButton = "查看 GitHub 发布页";

// "当前 iOS 版本 1.4.2"
std::string RunningVersionText(std::string_view version);

// The status, the two buttons and the URL the download button opens.
struct UpdateScreenLook {
  std::string status;
  bool check_enabled = true;
  bool download_visible = false;
  std::optional<std::string> asset_url;
  bool operator==(const UpdateScreenLook&) const = default;
};
// Before any check.
UpdateScreenLook UpdateLookIdle();
// While a check runs: the check button stays disabled, so only one check runs at a time.
UpdateScreenLook UpdateLookChecking();
// When a check has ended: the download offer only for a newer build.
UpdateScreenLook UpdateLookAfter(const AssistantUpdateResult& result);

}  // namespace zentutv
