#include "app/screens/guard_details_rules.h"

namespace zentutv {

bool OffersTVSettings(ZentuTVGuardPermission permission, ZentuTVGuardPermissionState state) {
  if (permission == ZentuTVGuardPermissionRecovery) return false;
  return state == ZentuTVGuardStateUnverified || state == ZentuTVGuardStatePending ||
         state == ZentuTVGuardStateOnTV;
}

std::string GuardResultLine(const ZentuTVGuardPermissionResult& result) {
  return std::string(GuardPermissionTitle(result.permission)) + " · " +
         std::string(GuardPermissionStateLabel(result.state));
}

std::vector<GuardPanel> GuardPanelsFor(
    const std::optional<std::vector<ZentuTVGuardPermissionResult>>& results) {
  std::vector<GuardPanel> panels;
  if (!results) return panels;
  for (const ZentuTVGuardPermissionResult& result : *results) {
    panels.push_back({result.permission, GuardResultLine(result), result.message,
                      OffersTVSettings(result.permission, result.state)});
  }
  return panels;
}

StatusLine BatchRunningStatus() {
  return {true, std::string(kGuardConnecting), Tone::kAccent};
}

StatusLine BatchStatus(bool has_results, const std::optional<std::string>& message) {
  if (has_results) return {true, std::string(kGuardChecked), Tone::kAccent};
  return {true, message && !message->empty() ? *message : std::string(kGuardBatchFailed),
          Tone::kCaution};
}

StatusLine OpenerStatus(bool success, const std::string& message) {
  return {true, message, success ? Tone::kAccent : Tone::kCaution};
}

BatchConfirmation BatchConfirmationFor(bool enable) {
  if (enable) {
    return {"开启 ZentuTV 守护权限？",
            "助手会检查所选电视并逐项配置 ZentuTV "
            "的无障碍、通知、悬浮显示、使用情况和后台运行。部分项目由电视控制，结果页会注明。",
            "确认开启", false, ZentuTVGuardActionEnable};
  }
  return {"关闭 ZentuTV 守护权限？",
          "助手会逐项关闭它能核实的 ZentuTV 守护相关权限。关闭后，电视可能不会再自动返回 ZentuTV。",
          "确认关闭", true, ZentuTVGuardActionDisable};
}

}  // namespace zentutv
