#pragma once

// What the guard details screen decides, apart from its widgets: the panels for a batch's
// results, which of them offer the TV's settings page, the status after a batch or an opener,
// the two confirmations, and when the first check runs. Pure; main thread by use.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/screens/screen_tone.h"
#include "tv/guard_permission.h"
#include "tv/guard_session.h"

namespace zentutv {

inline constexpr std::string_view kGuardDetailsTitle = "桌面守护";
inline constexpr std::string_view kGuardIntroTitle = "守护权限";
inline constexpr std::string_view kGuardIntroText =
    "按项查看当前状态。需要电视确认的权限可以从这里打开对应设置。";
inline constexpr std::string_view kGuardPreparing = "正在准备读取电视状态…";
inline constexpr std::string_view kGuardEnable = "开启守护权限";
inline constexpr std::string_view kGuardRecheck = "重新核对";
inline constexpr std::string_view kGuardDisable = "关闭守护权限";
inline constexpr std::string_view kGuardConnecting = "正在连接电视…";
inline constexpr std::string_view kGuardChecked = "已核对本次权限结果";
inline constexpr std::string_view kGuardBatchFailed = "暂时无法读取守护权限。";
inline constexpr std::string_view kGuardOpenOnTV = "在电视上设置";
inline constexpr std::string_view kGuardCancel = "取消";

// "title · state" of one result, as its panel and the install's follow-up name it.
std::string GuardResultLine(const ZentuTVGuardPermissionResult& result);

// One panel per result, in order.
struct GuardPanel {
  ZentuTVGuardPermission permission = 0;
  std::string heading;  // "title · state"
  std::string note;     // the result's message
  bool opensSettings = false;
  bool operator==(const GuardPanel&) const = default;
};
std::vector<GuardPanel> GuardPanelsFor(
    const std::optional<std::vector<ZentuTVGuardPermissionResult>>& results);

// Whether a result's panel offers the TV's settings page: states 0, 3 and 5, never for the
// guard's auto-recovery (6), which only ZentuTV itself shows.
bool OffersTVSettings(ZentuTVGuardPermission permission, ZentuTVGuardPermissionState state);

StatusLine BatchRunningStatus();
StatusLine BatchStatus(bool has_results, const std::optional<std::string>& message);
StatusLine OpenerStatus(bool success, const std::string& message);

// The confirmation before enabling or disabling all seven.
struct BatchConfirmation {
  std::string title;
  std::string message;
  std::string confirm;
  bool destructive = false;
  ZentuTVGuardAction action = ZentuTVGuardActionCheck;
};
BatchConfirmation BatchConfirmationFor(bool enable);

// The first check runs on the first appearance only.
inline bool GuardChecksOnAppear(bool started) {
  return !started;
}

}  // namespace zentutv
