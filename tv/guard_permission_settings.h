#pragma once

// Opening the TV's own settings page for one guard permission, so the user can finish it with
// the remote: the accessibility page for the guard itself, otherwise a short list of candidate
// pages tried in order until the TV shows one. Nothing is written; a page that opened stays.

#include <functional>
#include <string>

#include "adb/host_stores.h"
#include "adb/link.h"
#include "platform/kv_store.h"
#include "tv/editions.h"
#include "tv/guard_permission.h"

namespace zentutv {

inline constexpr char kGuardSettingsPermissionUnknown[] = "无法识别这个守护权限。";
inline constexpr char kGuardSettingsStateChanged[] =
    "电视用户或 ZentuTV 安装状态已变化，请刷新后重试。";
inline constexpr char kGuardSettingsUnsupported[] =
    "这个 ZentuTV 版别或 Android 版本未提供此项权限。";
inline constexpr char kGuardSettingsOpening[] = "正在打开电视上的设置页面";
inline constexpr char kGuardSettingsRecoveryOpened[] =
    "请在电视上进入 ZentuTV 的「控制中心 → 桌面守护设置」，查看自动恢复开关。";
// "%@" stands for the permission's label.
inline constexpr char kGuardSettingsOpened[] =
    "已在电视打开相关设置。请用遥控器查看「%@」，完成后在手机上刷新。";
inline constexpr char kGuardSettingsNotOpened[] =
    "这台电视未提供可从手机打开的入口。请用遥控器查看电视设置中的「%@」。";
inline constexpr char kGuardSettingsNoMessage[] = "电视没有完成请求，请重试。";

// The body of one opener over an authorised link: re-reads the desktop state, re-checks the
// edition and the user, then starts the permission's page. Sets `message` on every path. Runs
// on the operation's worker and blocks on the link; `store` is the desktop state reader's.
bool OpenGuardPermissionSettings(TVLink& link, ZentuTVEdition edition,
                                 ZentuTVGuardPermission permission, const Progress& progress,
                                 KeyValueStore& store, std::string& message);

using GuardSettingsCompletion = std::function<void(bool success, const std::string& message)>;

// Opens the page for `permission` of `edition` as one desktop operation on the TV at
// `host`:`port`. `progress` may be empty. `completion` runs once on the main queue, never
// inside this call, after every progress text; a run that left no message reports
// kGuardSettingsNoMessage. Callable from any thread.
void ZentuTVOpenGuardPermissionSettings(const std::string& host, int64_t port,
                                        ZentuTVEdition edition, ZentuTVGuardPermission permission,
                                        Progress progress, GuardSettingsCompletion completion,
                                        HostStores stores = UserStores());

}  // namespace zentutv
