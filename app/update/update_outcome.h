#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/update/release_choice.h"

namespace zentutv {

inline constexpr char kUpdateChecking[] = "正在查询 GitHub 发布页…";
inline constexpr char kUpdateNotAnswered[] =
    "暂时无法查询正式版本，可以稍后重试或打开 GitHub 发布页。";
inline constexpr char kUpdateNoIPA[] = "最近的正式发布中还没有 iOS 安装包。";
inline constexpr char kUpdateCurrent[] = "当前已是最新的 iOS 正式版本。";

// What one update check found. `best` whenever an acceptable IPA was found; `url` only when
// that IPA is newer than the running build, so a caller offers a download exactly when set.
// `message` is the status text to show.
struct AssistantUpdateResult {
  bool answered = false;
  std::optional<std::string> best;
  std::optional<std::string> url;
  std::string message;
};

// "可下载 iOS 1.10"
std::string UpdateAvailableText(std::string_view version);

// The result of a check whose list gave `choice`, for a build running `running_version`
// (empty when the build has none). Pure; any thread.
AssistantUpdateResult UpdateCheckOutcome(const ReleaseChoice& choice,
                                         std::string_view running_version);

}  // namespace zentutv
