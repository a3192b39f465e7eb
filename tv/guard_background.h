#pragma once

// Background running (permission 4): the app ops that let ZentuTV run in the background and
// the device-wide battery allowlist, each handled on its own and combined into one result.
// Runs on the worker of the current TV operation and blocks on its link.

#include <string>
#include <vector>

#include "tv/guard_permission.h"
#include "tv/guard_session.h"

namespace zentutv {

inline constexpr char kGuardBatteryUnreadable[] = "请在电视上查看电池优化设置。";
inline constexpr char kGuardBatterySystem[] = "固件为 ZentuTV 保留了系统电池豁免。";
inline constexpr char kGuardBatteryUser[] = "已核实用户电池豁免。";
inline constexpr char kGuardBatteryNone[] = "没有用户电池豁免。";
inline constexpr char kGuardBatteryDeviceWide[] = "电池豁免影响整台电视，请在电视上确认。";
inline constexpr char kGuardBatteryUnconfirmed[] = "电视尚未确认用户电池豁免的变化。";

// The result for permission 4 under the session's action; writes only through the gate.
ZentuTVGuardPermissionResult GuardBackground(ZentuTVGuardSession& session);

// The battery allowlist part alone; changes the allowlist only on a TV with one user.
ZentuTVGuardPermissionResult GuardBatteryAllowlist(ZentuTVGuardSession& session);

// One part of the background result and the label it is shown with.
struct GuardSubResult {
  std::string label;
  ZentuTVGuardPermissionResult result;
};

// The parts in order as one permission-4 result: any part on the TV (5) makes it 5, parts
// that disagree make it 3; the messages as "label  message" joined by one blank. Needs at
// least one part. Pure; any thread.
ZentuTVGuardPermissionResult CombineGuardSubResults(const std::vector<GuardSubResult>& parts);

}  // namespace zentutv
