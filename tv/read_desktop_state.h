#pragma once

#include <functional>
#include <optional>
#include <string>

#include "adb/host_stores.h"
#include "adb/link.h"
#include "platform/kv_store.h"
#include "tv/desktop_state.h"

namespace zentutv {

inline constexpr char kStateProgress[] = "已连接，正在读取电视的桌面和守护状态…";
inline constexpr char kStateAPIUnreadable[] = "无法确认电视的 Android 版本。";
inline constexpr char kStateUserUnreadable[] = "无法确认电视当前用户。请检查电视权限后重试。";
inline constexpr char kStatePackagesUnreadable[] = "无法读取电视上安装的 ZentuTV。";
inline constexpr char kUnknownModel[] = "Android 电视";
// A read whose link was lost after the steps that have texts of their own.
inline constexpr char kStateUnreadable[] = "暂时无法读取电视状态。";

// Reads a fresh desktop state over the authorized `link`: a fixed series of shell queries,
// each answer checked against a strict pattern. On failure gives none and sets `message`.
// `store` keeps the factory home per TV identity; this is its only writer. Runs on the
// operation's worker and blocks on the link.
std::optional<ZentuTVDesktopState> ReadDesktopState(TVLink& link, std::string& message,
                                                    KeyValueStore& store);

using DesktopStateCompletion = std::function<void(std::optional<ZentuTVDesktopState> state,
                                                  std::optional<std::string> message)>;

// Connects to the TV at `host`:`port` through the desktop operation runner and reads its
// state. `completion` runs once on the main queue, never inside this call: with the state, or
// with none and the reader's or the runner's message. Progress texts arrive on the main queue
// before it. Callable from any thread.
void ZentuTVReadDesktopState(const std::string& host, int64_t port, Progress progress,
                             DesktopStateCompletion completion, HostStores stores = UserStores());

}  // namespace zentutv
