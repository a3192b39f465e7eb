#pragma once

// Guard auto-recovery (permission 6): only read. The switch itself lives inside ZentuTV; the
// phone can at most see whether the current user's ZentuTV may write secure settings, which
// the recovery needs. Runs on the worker of the current TV operation and blocks on its link.

#include <cstdint>
#include <string>

#include "tv/guard_permission.h"
#include "tv/guard_session.h"

namespace zentutv {

inline constexpr char kGuardRecoveryGeneric[] =
    "请在 ZentuTV 的「控制中心 → 桌面守护设置」中查看自动恢复开关和所需权限。";
inline constexpr char kGuardRecoveryGranted[] =
    "检测到当前电视用户的 ZentuTV 有写入安全设置的权限。请在「桌面守护设置」中核对自动恢复开关。";

// The result for permission 6, always state 5; the package is read only for a proven APK.
ZentuTVGuardPermissionResult GuardRecovery(ZentuTVGuardSession& session);

// True when "dumpsys package" output shows `package` and, in the block of `user` where it is
// installed, WRITE_SECURE_SETTINGS granted. Pure; any thread.
bool SecureSettingsGrantShown(const std::string& dump, const std::string& package, int64_t user);

}  // namespace zentutv
