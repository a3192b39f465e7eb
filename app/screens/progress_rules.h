#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "install/install_package.h"
#include "tv/editions.h"
#include "tv/guard_permission.h"

namespace zentutv {

// What the install progress screen decides, apart from its widgets: the transfer fraction a
// progress text carries, the heading once the run ended, the follow-up's guard edition and
// the text the follow-up appends to the install message. Pure; called on the main thread.

inline constexpr std::string_view kProgressTitle = "安装进度";
inline constexpr std::string_view kProgressHeading = "安装 ZentuTV";
inline constexpr std::string_view kProgressPreparing = "正在准备安装。";
inline constexpr std::string_view kProgressRetry = "重试安装";
inline constexpr std::string_view kProgressBackToTV = "返回设备页";
inline constexpr std::string_view kProgressBarName = "APK 传输进度";
inline constexpr std::string_view kProgressRunning = "正在安装";
inline constexpr std::string_view kProgressCheckingPackage = "正在核对安装包。";
inline constexpr std::string_view kProgressConfiguring = "安装完成，正在配置";
inline constexpr std::string_view kProgressInstalled = "安装完成";
inline constexpr std::string_view kProgressNotInstalled = "安装未完成";
inline constexpr std::string_view kProgressSeeGuard = "请返回设备页查看守护设置。";
inline constexpr std::string_view kProgressGuardOnTV =
    "需要电视确认的项目可返回「桌面守护」继续设置。";

// The transfer fraction a progress text carries: the first one to three digits directly
// followed by "%", capped at 100, over 100. None when the text has no such number.
std::optional<double> TransferFraction(std::string_view text);

// Whether the package is installed from its picked file rather than fetched from its URLs.
bool InstallsPickedFile(const ZentuTVInstallPackage& package);

// The heading and the buttons once the run ended.
struct FinishLook {
  std::string heading;
  bool caution = false;  // the heading's colour: caution, else the primary text
  bool show_retry = false;
  bool operator==(const FinishLook&) const = default;
};
FinishLook FinishLookFor(bool installed);

// The result after a set-home follow-up: the install message, a blank line, the action's text.
std::string SetHomeFollowUpText(std::string_view install_message, std::string_view action_text);

// The edition whose guard the follow-up switches on: the package's own when the TV offers its
// guard; else, for a full edition, the unproven standard-or-guard one when offered; else none.
std::optional<ZentuTVEdition> FollowUpGuardEdition(
    ZentuTVEdition package_edition, const std::vector<ZentuTVEdition>& guard_candidates);
// The result when no guard can be switched on: the install message, a blank line, the state
// read's message or a pointer to the TV page.
std::string NoGuardFollowUpText(std::string_view install_message,
                                const std::optional<std::string>& read_message);
// The result after the guard batch: the install message, one "TITLE · STATE" line per
// result, the batch's text when not empty, and the pointer to the guard page; one per line.
std::string GuardFollowUpText(std::string_view install_message,
                              const std::vector<ZentuTVGuardPermissionResult>& results,
                              const std::optional<std::string>& batch_text);

// Where "返回设备页" goes in a stack: the index of the nearest desktop options screen from
// the top, or 0 (the root) when there is none. `is_desktop_options` holds one flag per screen,
// root first.
int ReturnTargetIndex(const std::vector<bool>& is_desktop_options);

}  // namespace zentutv
