#include "tv/guard_background.h"

#include <array>
#include <optional>
#include <set>

#include "adb/shell_query.h"
#include "tv/editions.h"
#include "tv/guard_app_op.h"
#include "tv/guard_device.h"

namespace zentutv {
namespace {

constexpr int kBackgroundOpApi = 24;
constexpr int kAnyBackgroundOpApi = 28;
// The allowlist is changed through the service where "cmd" reaches it, else through dumpsys.
constexpr std::array<const char*, 2> kAllowlistWritePrefixes = {"cmd", "dumpsys"};
constexpr int kAllowlistWriteSeconds = 5;
constexpr size_t kAllowlistWriteBytes = 2048;

ZentuTVGuardPermissionResult BackgroundResult(ZentuTVGuardPermissionState state,
                                              std::string message) {
  return GuardPermissionResult(ZentuTVGuardPermissionBackground, state, std::move(message));
}

// What the allowlist shows, given what the action wanted. "system-excidle" keeps the app out
// of idle only partly and counts for nothing.
ZentuTVGuardPermissionResult ReportAllowlist(const std::set<std::string>& kinds,
                                             ZentuTVGuardAction action) {
  if (kinds.contains("system")) {
    return BackgroundResult(
        action == ZentuTVGuardActionDisable ? ZentuTVGuardStateOnTV : ZentuTVGuardStateOn,
        kGuardBatterySystem);
  }
  return kinds.contains("user") ? BackgroundResult(ZentuTVGuardStateOn, kGuardBatteryUser)
                                : BackgroundResult(ZentuTVGuardStateOff, kGuardBatteryNone);
}

}  // namespace

ZentuTVGuardPermissionResult GuardBatteryAllowlist(ZentuTVGuardSession& session) {
  const std::optional<std::set<std::string>> kinds = ReadGuardBatteryAllowlist(session);
  if (!kinds) return BackgroundResult(ZentuTVGuardStateOnTV, kGuardBatteryUnreadable);
  const bool target = session.action == ZentuTVGuardActionEnable;
  const bool user = kinds->contains("user");
  const bool system = kinds->contains("system");
  if (session.action == ZentuTVGuardActionCheck || user == target || (target && system)) {
    return ReportAllowlist(*kinds, session.action);
  }
  // The allowlist is the whole TV's, so another user's choice is never overridden.
  if (!GuardTVHasOnlySelectedUser(session)) {
    return BackgroundResult(ZentuTVGuardStateOnTV, kGuardBatteryDeviceWide);
  }
  if (!GuardSessionMayWrite(session)) {
    return BackgroundResult(ZentuTVGuardStateOnTV,
                            session.manualReason.value_or(kGuardManualUnproven));
  }
  const std::string argument = (target ? "+" : "-") + std::string(EditionPackage(session.edition));
  for (const char* prefix : kAllowlistWritePrefixes) {
    const std::string command = std::string(prefix) + " deviceidle whitelist " + argument;
    if (SuccessfulQuery(session.link, command, kAllowlistWriteSeconds, kAllowlistWriteBytes)) break;
    if (!GuardSessionMayWrite(session) || !GuardTVHasOnlySelectedUser(session)) break;
  }
  const std::optional<std::set<std::string>> now = ReadGuardBatteryAllowlist(session);
  if (!now || now->contains("user") != target) {
    return BackgroundResult(ZentuTVGuardStatePending, kGuardBatteryUnconfirmed);
  }
  return ReportAllowlist(*now, session.action);
}

ZentuTVGuardPermissionResult CombineGuardSubResults(const std::vector<GuardSubResult>& parts) {
  ZentuTVGuardPermissionState state =
      parts.empty() ? ZentuTVGuardStateUnverified : parts.front().result.state;
  std::string message;
  for (const GuardSubResult& part : parts) {
    const ZentuTVGuardPermissionState own = part.result.state;
    if (own == ZentuTVGuardStateOnTV || state == ZentuTVGuardStateOnTV) {
      state = ZentuTVGuardStateOnTV;
    } else if (own != state) {
      state = ZentuTVGuardStatePending;
    }
    if (!message.empty()) message += " ";
    message += part.label + "  " + part.result.message;
  }
  return BackgroundResult(state, message);
}

ZentuTVGuardPermissionResult GuardBackground(ZentuTVGuardSession& session) {
  const int64_t api = session.state->androidAPI();
  std::vector<GuardSubResult> parts;
  if (api >= kBackgroundOpApi) {
    parts.push_back(
        {"后台运行", GuardAppOp(session, ZentuTVGuardPermissionBackground, "RUN_IN_BACKGROUND")});
  }
  if (api >= kAnyBackgroundOpApi) {
    parts.push_back({"后台活动", GuardAppOp(session, ZentuTVGuardPermissionBackground,
                                            "RUN_ANY_IN_BACKGROUND")});
  }
  parts.push_back({"电池优化", GuardBatteryAllowlist(session)});
  return CombineGuardSubResults(parts);
}

}  // namespace zentutv
