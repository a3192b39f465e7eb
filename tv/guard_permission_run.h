#pragma once

// Guard permissions checked, enabled or disabled inside one desktop operation: the state is
// read, the session prepared once for a change, each permission handled in order, and the
// results kept only when the TV's user and the proven APK are unchanged at the end.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "adb/host_stores.h"
#include "adb/link.h"
#include "platform/kv_store.h"
#include "tv/guard_permission.h"
#include "tv/guard_session.h"

namespace zentutv {

inline constexpr char kGuardRunActionUnknown[] = "无法识别这个守护权限操作。";
inline constexpr char kGuardRunPermissionUnknown[] = "无法识别这个守护权限。";
inline constexpr char kGuardRunReading[] = "正在读取这台电视上的 ZentuTV…";
inline constexpr char kGuardRunEditionChanged[] = "电视上的 ZentuTV 安装状态已变化，请刷新后选择。";
inline constexpr char kGuardRunChecking[] = "正在检查";
inline constexpr char kGuardRunUnsupported[] = "这个 ZentuTV 版别或 Android 版本没有此项权限。";
inline constexpr char kGuardRunUserSwitched[] = "电视当前用户已切换。请切回原用户，重新核对权限。";
inline constexpr char kGuardRunNoMessage[] = "电视没有完成请求，请重试。";
inline constexpr char kGuardRunAPKChanged[] =
    "操作期间电视上的 ZentuTV 安装包已变化。请刷新后重新核对权限。";

// The step that reads and switches one supported permission; none for a permission it does
// not handle.
using GuardPermissionStep = std::function<std::optional<ZentuTVGuardPermissionResult>(
    ZentuTVGuardSession& session, ZentuTVGuardPermission permission)>;

// The step of each of the seven permissions; none for a code outside 0 to 6. Runs on the
// operation's worker.
std::optional<ZentuTVGuardPermissionResult> GuardPermissionStepResult(
    ZentuTVGuardSession& session, ZentuTVGuardPermission permission);

// Handles `permissions` in order under `action` with `step`: one result per permission, or
// none with `message` set. Runs on the operation's worker and blocks on the link; `store` is
// the desktop state reader's.
std::optional<std::vector<ZentuTVGuardPermissionResult>> RunGuardPermissions(
    TVLink& link, ZentuTVEdition edition, ZentuTVGuardAction action,
    const std::vector<ZentuTVGuardPermission>& permissions, const GuardPermissionStep& step,
    const Progress& progress, KeyValueStore& store, std::string& message);

using GuardPermissionCompletion = std::function<void(
    std::optional<ZentuTVGuardPermissionResult> result, std::optional<std::string> message)>;

// Checks (0), enables (1) or disables (2) one guard permission of `edition` as one desktop
// operation: a result, or none and a message. A code outside 0 to 6 is refused once the link
// is authorized, before any query. `completion` runs once on the main queue, never inside
// this call.
// Callable from any thread.
void ZentuTVRunGuardPermission(const std::string& host, int64_t port, ZentuTVEdition edition,
                               ZentuTVGuardAction action, ZentuTVGuardPermission permission,
                               Progress progress, GuardPermissionCompletion completion,
                               HostStores stores = UserStores());

using GuardPermissionBatchCompletion =
    std::function<void(std::optional<std::vector<ZentuTVGuardPermissionResult>> results,
                       std::optional<std::string> message)>;

// Checks, enables or disables all seven guard permissions of `edition` as one desktop
// operation: seven results in permission order, or none and a message (then no result at
// all, also when the TV's user or APK changed after some were handled). `completion` runs
// once on the main queue, never inside this call. Callable from any thread.
void ZentuTVRunGuardPermissionBatch(const std::string& host, int64_t port, ZentuTVEdition edition,
                                    ZentuTVGuardAction action, Progress progress,
                                    GuardPermissionBatchCompletion completion,
                                    HostStores stores = UserStores());

}  // namespace zentutv
