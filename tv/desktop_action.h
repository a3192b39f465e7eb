#pragma once

// One desktop action on a TV: make an edition the default home, switch its guard on, or open
// the TV's accessibility or default-home settings page. Each re-reads the desktop state,
// re-checks the edition and the user, acts once and verifies on the TV before it reports
// success; what the TV does not confirm is a failure, and nothing sent is undone.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "adb/host_stores.h"
#include "adb/link.h"
#include "platform/kv_store.h"
#include "tv/editions.h"

namespace zentutv {

using ZentuTVDesktopAction = int64_t;
inline constexpr ZentuTVDesktopAction ZentuTVDesktopActionSetHome = 0;
inline constexpr ZentuTVDesktopAction ZentuTVDesktopActionEnableGuard = 1;
inline constexpr ZentuTVDesktopAction ZentuTVDesktopActionOpenAccessibilitySettings = 2;
inline constexpr ZentuTVDesktopAction ZentuTVDesktopActionOpenHomeSettings = 3;

inline constexpr char kActionCheckProgress[] = "正在核对目标电视和当前用户…";
inline constexpr char kActionUnknown[] = "不能执行未识别的电视设置操作。";
inline constexpr char kActionEditionChanged[] = "电视上的 ZentuTV 版别已变化，请刷新后重新选择。";
inline constexpr char kActionUserChanged[] = "电视的当前用户已切换，请刷新后重试。";
inline constexpr char kActionNoGuard[] = "这台电视的 Android 版本不支持开启 ZentuTV 桌面守护。";
inline constexpr char kActionOpeningAccessibility[] = "正在打开电视的无障碍设置…";
inline constexpr char kActionAccessibilityOpened[] =
    "已在电视打开无障碍设置。用遥控器开启 ZentuTV 桌面守护，再回到手机刷新状态。";
inline constexpr char kActionAccessibilityNotOpened[] =
    "请在电视系统设置的「无障碍」中找到 ZentuTV 桌面守护。";
inline constexpr char kActionHomeSettingsOpened[] =
    "已在电视打开默认桌面设置。若列表中有 ZentuTV，请用遥控器选择，再回到手机刷新状态。";
inline constexpr char kActionHomeSettingsNotOpened[] =
    "电视未提供可远程打开的默认桌面入口。请在电视的默认应用或桌面设置中查看可选桌面。";
inline constexpr char kActionNotHomeCandidate[] =
    "当前系统没有将这个 ZentuTV 版别列为默认桌面候选。";
inline constexpr char kActionUnproven[] =
    "暂时无法核实电视上的官方 ZentuTV。请在电视的默认应用设置中选择已确认的 ZentuTV。";
inline constexpr char kActionSettingHome[] = "正在请求将 ZentuTV 设为电视默认桌面…";
inline constexpr char kActionUserSwitchedAfterHome[] =
    "电视的当前用户已切换，请在电视上核对默认桌面并刷新。";
inline constexpr char kActionHomeVerified[] =
    "已核实当前用户的系统默认桌面为 ZentuTV。可以用遥控器按 Home 键确认实际表现。";
inline constexpr char kActionHomePageOpened[] =
    "电视未确认自动切换。已尝试打开默认桌面设置，请用遥控器选 ZentuTV 后刷新。";
inline constexpr char kActionHomeNotAccepted[] =
    "电视未接受自动切换。请在电视的默认应用或桌面设置中选择 ZentuTV。";
inline constexpr char kActionNoMessage[] = "电视没有完成请求，请重试。";

// The body of one action over an authorised link: the common checks, then the action.
// Reports progress; sets `message` on every path. Runs on the operation's worker and blocks
// on the link; `store` is the desktop state reader's.
bool PerformDesktopAction(TVLink& link, ZentuTVDesktopAction action, ZentuTVEdition edition,
                          const Progress& progress, KeyValueStore& store, std::string& message);

using DesktopActionCompletion = std::function<void(bool success, const std::string& message)>;

// Runs one action as a desktop operation on the TV at `host`:`port`. `completion` runs once
// on the main queue, never inside this call, after every progress text; a run that left no
// message reports kActionNoMessage. Callable from any thread.
void ZentuTVPerformDesktopAction(const std::string& host, int64_t port, ZentuTVDesktopAction action,
                                 ZentuTVEdition edition, Progress progress,
                                 DesktopActionCompletion completion,
                                 HostStores stores = UserStores());

}  // namespace zentutv
