#pragma once

// The record of one guard operation and the gate asked before every write it makes: the TV's
// policy allows the change, the installed APK was proven official in this same operation, and
// neither the Android user nor the APK changed since. A session belongs to the worker of the
// running TV operation; every function here runs there and blocks on the link.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "adb/host_stores.h"
#include "adb/link.h"
#include "tv/desktop_state.h"

namespace zentutv {

// What the operation does with each permission.
using ZentuTVGuardAction = int64_t;
inline constexpr ZentuTVGuardAction ZentuTVGuardActionCheck = 0;
inline constexpr ZentuTVGuardAction ZentuTVGuardActionEnable = 1;
inline constexpr ZentuTVGuardAction ZentuTVGuardActionDisable = 2;

inline constexpr char kGuardManualSystem[] = "电视系统要求在电视上确认这项权限。";
inline constexpr char kGuardManualUnproven[] = "无法核对官方安装包，请在电视上确认权限。";
inline constexpr char kGuardManualChanged[] = "电视用户或安装包已变化，请重新连接后核对。";
inline constexpr char kGuardProofProgress[] = "正在核对电视上的官方 ZentuTV 安装包…";

// One per operation, never stored. `manualReason` only goes from none to a text; once set,
// every later write is refused with it while reads go on.
struct ZentuTVGuardSession {
  TVLink& link;                                      // the operation's authorised link
  std::shared_ptr<const ZentuTVDesktopState> state;  // read at the start of the operation
  ZentuTVEdition edition = 0;
  ZentuTVGuardAction action = ZentuTVGuardActionCheck;
  std::optional<std::string> verifiedAPKPath;
  std::optional<std::string> manualReason;
};

// Run before any write: sets `manualReason` when the TV's Android version, device policy or
// restricted settings leave the change to the TV, else proves the installed APK and sets
// `verifiedAPKPath` (or `manualReason` when it cannot). Reports the proof as progress.
void PrepareGuardSessionForMutation(ZentuTVGuardSession& session, const Progress& progress);

// The gate before every write: false without a proven path or with a reason set; otherwise
// reads the user and the APK path again, and sets the "changed" reason when either moved.
bool GuardSessionMayWrite(ZentuTVGuardSession& session);

// The secure setting `key` for the session's user; none when the query failed.
std::optional<std::string> GuardSessionSetting(ZentuTVGuardSession& session,
                                               const std::string& key);

// Pure readers of the answers the preparation asks for; any thread.
// True when "dumpsys device_policy" output (none for a failed query) leaves the guard
// permissions to the TV: no policy header, a permitted-services key, or one of the four
// restrictions, set to true or listed on a line of its own.
bool DevicePolicyRestrictsGuard(const std::optional<std::string>& dump);
// True when the ACCESS_RESTRICTED_SETTINGS answer (none for a failed query) shows the
// package allowed: no line with another mode, and an allow line for the op or the default.
bool RestrictedSettingsAllowed(const std::optional<std::string>& output);

}  // namespace zentutv
