#pragma once

// Vendor auto-start (permission 5): only read, from the vendor app ops some firmwares add.
// The phone never writes them. Runs on the worker of the current TV operation and blocks on
// its link.

#include "tv/guard_permission.h"
#include "tv/guard_session.h"

namespace zentutv {

inline constexpr char kGuardAutoStartRestricted[] = "固件报告已限制 ZentuTV 自启动。";
inline constexpr char kGuardAutoStartAllowed[] = "固件报告已允许 ZentuTV 自启动。";
inline constexpr char kGuardAutoStartOnTV[] =
    "请在电视的应用管理或启动管理中查看 ZentuTV 的自启动开关。";

// The result for permission 5: the first vendor op whose mode does not contradict the action.
ZentuTVGuardPermissionResult GuardAutoStart(ZentuTVGuardSession& session);

}  // namespace zentutv
