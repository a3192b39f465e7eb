#pragma once

// The guard's notification listener (permission 1): read from the secure setting, switched
// with "cmd notification" and read back until the TV shows the change. Runs on the worker of
// the current TV operation and blocks on its link.

#include "tv/guard_permission.h"
#include "tv/guard_session.h"

namespace zentutv {

inline constexpr char kGuardNotificationUnreadable[] = "电视未返回可核对的通知使用权列表。";
inline constexpr char kGuardNotificationOn[] = "电视已为 ZentuTV 开启通知使用权。";
inline constexpr char kGuardNotificationOff[] = "ZentuTV 未出现在已授权的通知服务列表中。";
inline constexpr char kGuardNotificationOnTV[] = "请在电视的通知使用权设置中确认 ZentuTV 的状态。";
inline constexpr char kGuardNotificationUnconfirmed[] =
    "请求已提交，电视尚未确认通知使用权的变化。";

// The result for permission 1 under the session's action; writes only through the gate.
ZentuTVGuardPermissionResult GuardNotificationListener(ZentuTVGuardSession& session);

}  // namespace zentutv
