#pragma once

// App-op guard permissions (overlay, usage access): the mode read from "cmd appops" or
// "appops", switched and read back. Runs on the worker of the current TV operation and
// blocks on its link.

#include <optional>
#include <string>

#include "tv/guard_permission.h"
#include "tv/guard_session.h"

namespace zentutv {

inline constexpr char kGuardAppOpNoEntry[] = "固件未提供可核对的设置入口。";
inline constexpr char kGuardAppOpRestricted[] = "电视已确认限制。";
inline constexpr char kGuardAppOpAllowed[] = "电视已确认允许。";
inline constexpr char kGuardAppOpDefault[] = "电视使用默认设置，无法确认实际权限。";
inline constexpr char kGuardAppOpUidManaged[] = "系统在应用身份层面管理此权限，请在电视上操作。";
inline constexpr char kGuardAppOpDefaultOff[] =
    "电视使用系统默认设置。若要明确关闭，请在电视上确认。";
inline constexpr char kGuardAppOpUnconfirmed[] = "电视尚未确认更改，可在电视设置中检查。";

// The mode of `op` for the session's package and user, from the first of "cmd appops",
// "appops" whose answer shows one; `uidManaged` is set when a UID mode decides it.
std::optional<std::string> GuardAppOpMode(ZentuTVGuardSession& session, const std::string& op,
                                          bool& uidManaged);

// 2 for "allow"; 1 for "ignore", "deny", "errored"; 0 for anything else and none. Pure.
ZentuTVGuardPermissionState GuardAppOpState(const std::optional<std::string>& mode);

// The result for `permission`, switched through `op` under the session's action.
ZentuTVGuardPermissionResult GuardAppOp(ZentuTVGuardSession& session,
                                        ZentuTVGuardPermission permission, const std::string& op);

// What one prefix's answer says about `op`. Pure; any thread.
struct AppOpAnswer {
  std::optional<std::string> mode;  // none: this answer tells nothing, try the next prefix
  bool uidManaged = false;
};
AppOpAnswer ParseAppOpAnswer(const std::string& output, const std::string& op);

}  // namespace zentutv
