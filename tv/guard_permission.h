#pragma once

// The guard permissions: their codes, labels, titles and when a TV supports them, and the
// result a permission step reports with one of six states. Pure values; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tv/editions.h"

namespace zentutv {

struct ZentuTVGuardSession;

// A guard permission code, 0 to 6.
using ZentuTVGuardPermission = int64_t;
inline constexpr ZentuTVGuardPermission ZentuTVGuardPermissionAccessibility = 0;
inline constexpr ZentuTVGuardPermission ZentuTVGuardPermissionNotifications = 1;
inline constexpr ZentuTVGuardPermission ZentuTVGuardPermissionOverlay = 2;
inline constexpr ZentuTVGuardPermission ZentuTVGuardPermissionUsage = 3;
inline constexpr ZentuTVGuardPermission ZentuTVGuardPermissionBackground = 4;
inline constexpr ZentuTVGuardPermission ZentuTVGuardPermissionAutoStart = 5;
inline constexpr ZentuTVGuardPermission ZentuTVGuardPermissionRecovery = 6;

// What a permission step found.
using ZentuTVGuardPermissionState = int64_t;
inline constexpr ZentuTVGuardPermissionState ZentuTVGuardStateUnverified = 0;
inline constexpr ZentuTVGuardPermissionState ZentuTVGuardStateOff = 1;
inline constexpr ZentuTVGuardPermissionState ZentuTVGuardStateOn = 2;
inline constexpr ZentuTVGuardPermissionState ZentuTVGuardStatePending = 3;
inline constexpr ZentuTVGuardPermissionState ZentuTVGuardStateUnsupported = 4;
inline constexpr ZentuTVGuardPermissionState ZentuTVGuardStateOnTV = 5;

// One permission's outcome; a value.
struct ZentuTVGuardPermissionResult {
  ZentuTVGuardPermission permission = 0;
  ZentuTVGuardPermissionState state = 0;
  std::string message;
};

// A new result record.
ZentuTVGuardPermissionResult GuardPermissionResult(ZentuTVGuardPermission permission,
                                                   ZentuTVGuardPermissionState state,
                                                   std::string message);

// The text batch progress and settings messages use ("无障碍桌面守护", ...); none outside 0 to 6.
std::optional<std::string_view> GuardPermissionLabel(ZentuTVGuardPermission permission);
// The title the results screen shows ("无障碍服务", ...); "守护设置" outside 0 to 6.
std::string_view GuardPermissionTitle(ZentuTVGuardPermission permission);
// Whether a TV at `api` with `edition` offers the permission; codes outside 0 to 6 never.
bool GuardPermissionSupported(ZentuTVGuardPermission permission, int64_t api,
                              ZentuTVEdition edition);
// The same for the session's TV and edition.
bool GuardPermissionSupported(const ZentuTVGuardSession& session,
                              ZentuTVGuardPermission permission);
// The label the results screen shows for a state; "暂未核实" for any unknown value.
std::string_view GuardPermissionStateLabel(ZentuTVGuardPermissionState state);

}  // namespace zentutv
