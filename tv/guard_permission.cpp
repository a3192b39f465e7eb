#include "tv/guard_permission.h"

#include <array>

#include "tv/desktop_state.h"
#include "tv/guard_session.h"

namespace zentutv {
namespace {

struct PermissionRow {
  std::string_view label;
  std::string_view title;
  int64_t lowestAPI;
  bool lite;  // whether the lite edition has it
};

constexpr std::array<PermissionRow, 7> kPermissions = {{
    {"无障碍桌面守护", "无障碍服务", 21, true},
    {"通知使用权", "通知使用权", 21, false},
    {"悬浮窗", "在其他应用上层显示", 21, false},
    {"使用情况访问", "使用情况访问", 21, false},
    {"后台运行", "后台运行", 23, true},
    {"厂商自启动", "厂商自启动", 0, true},
    {"守护自动恢复", "守护恢复检查", 21, false},
}};

constexpr std::array<std::string_view, 6> kStateLabels = {
    "暂未核实", "未开启", "已开启", "等待电视确认", "当前设备不支持", "需在电视操作",
};

const PermissionRow* Row(ZentuTVGuardPermission permission) {
  if (permission < 0 || permission >= static_cast<int64_t>(kPermissions.size())) return nullptr;
  return &kPermissions[static_cast<size_t>(permission)];
}

}  // namespace

ZentuTVGuardPermissionResult GuardPermissionResult(ZentuTVGuardPermission permission,
                                                   ZentuTVGuardPermissionState state,
                                                   std::string message) {
  return {permission, state, std::move(message)};
}

std::optional<std::string_view> GuardPermissionLabel(ZentuTVGuardPermission permission) {
  const PermissionRow* row = Row(permission);
  if (row == nullptr) return std::nullopt;
  return row->label;
}

std::string_view GuardPermissionTitle(ZentuTVGuardPermission permission) {
  const PermissionRow* row = Row(permission);
  return row == nullptr ? std::string_view("守护设置") : row->title;
}

bool GuardPermissionSupported(ZentuTVGuardPermission permission, int64_t api,
                              ZentuTVEdition edition) {
  const PermissionRow* row = Row(permission);
  if (row == nullptr || api < row->lowestAPI) return false;
  return row->lite || edition != ZentuTVEditionLite;
}

bool GuardPermissionSupported(const ZentuTVGuardSession& session,
                              ZentuTVGuardPermission permission) {
  return GuardPermissionSupported(permission, session.state->androidAPI(), session.edition);
}

std::string_view GuardPermissionStateLabel(ZentuTVGuardPermissionState state) {
  if (state < 0 || state >= static_cast<int64_t>(kStateLabels.size())) return kStateLabels[0];
  return kStateLabels[static_cast<size_t>(state)];
}

}  // namespace zentutv
