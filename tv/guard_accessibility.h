#pragma once

// The accessibility guard (permission 0): read, switched and its binding verified. Runs on
// the worker of the current TV operation and blocks on its link.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tv/guard_permission.h"
#include "tv/guard_session.h"

namespace zentutv {

inline constexpr char kGuardAccessibilityUnreadable[] = "无法读取电视的无障碍服务列表。";
inline constexpr char kGuardAccessibilityOtherGuard[] =
    "另一版 ZentuTV 的守护已启用。请先在电视选择要保留的守护。";
inline constexpr char kGuardAccessibilityListMoved[] = "无障碍列表刚发生变化。请刷新后重试。";
inline constexpr char kGuardAccessibilityListFormat[] =
    "电视的无障碍列表格式不受支持。请在电视上操作。";
inline constexpr char kGuardAccessibilityNotAccepted[] =
    "电视未接受自动更改，请在无障碍设置中操作。";
inline constexpr char kGuardAccessibilityUnconfirmed[] = "已提交更改，电视尚未确认。请刷新状态。";
inline constexpr char kGuardAccessibilityOff[] = "ZentuTV 的守护服务未加入无障碍列表。";
inline constexpr char kGuardAccessibilityBound[] =
    "已核实 ZentuTV 守护服务已连接。可按电视遥控器 Home 键检查实际行为。";
inline constexpr char kGuardAccessibilityUnbound[] =
    "电视已保存守护配置，服务连接尚未核实。可稍后刷新或在电视上查看。";

// The result for permission 0 under the session's action; writes only through the gate.
ZentuTVGuardPermissionResult GuardAccessibility(ZentuTVGuardSession& session);

// Pure helpers; any thread.
// The list to write: `raw`'s pieces as written without `own`, with `own` appended when
// `enable`; none when a piece is no component as written (blanks around it included).
std::optional<std::string> GuardAccessibilityList(const std::string& raw, const std::string& own,
                                                  bool enable);
// True when "dumpsys activity services" output shows exactly one record, `own`'s for `user`,
// bound by the system.
bool GuardServiceBound(const std::string& output, const std::string& own, int64_t user);

}  // namespace zentutv
