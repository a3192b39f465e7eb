#include "tv/guard_session.h"

#include "adb/shell_query.h"
#include "platform/matches.h"
#include "tv/editions.h"
#include "tv/guard_apk.h"
#include "tv/tv_queries.h"

namespace zentutv {
namespace {

// Android 15 and later ask on the TV for these permissions whatever the phone does.
constexpr int64_t kLastWritableAPI = 34;
constexpr int64_t kFirstRestrictedSettingsAPI = 33;

constexpr int kPolicySeconds = 6;
constexpr size_t kPolicyBytes = 65536;
constexpr int kRestrictedSeconds = 5;
constexpr size_t kRestrictedBytes = 4096;

constexpr char kPolicyHeader[] = "Current Device Policy Manager state:";
// A permitted-services key with any value (null too), or one of the four restrictions: set to
// true, or, as a device owner's restrictions print, a bare name on a line of its own.
constexpr char kPolicyRestriction[] =
    "(?im)^[\\t ]*permitted(?:AccessibilityServices|NotificationListeners)\\s*[:=]"
    "|\\bno_(?:config_accessibility|config_notifications|control_apps|create_windows)"
    "\\s*[=:]\\s*true\\b"
    "|^[\\t ]*no_(?:config_accessibility|config_notifications|control_apps|create_windows)"
    "[\\t \\r]*$";
constexpr char kRestrictedNotAllowed[] =
    "(?im)^[\\t ]*(?:Uid mode:[\\t ]*)?ACCESS_RESTRICTED_SETTINGS:[\\t ]*(?!allow\\b)[A-Za-z]+\\b";
constexpr char kRestrictedAllowed[] =
    "(?im)^[\\t ]*(?:(?:Uid mode:[\\t ]*)?ACCESS_RESTRICTED_SETTINGS|Default mode):[\\t ]*allow\\b";

void SetManual(ZentuTVGuardSession& session, const char* reason) {
  if (!session.manualReason) session.manualReason = reason;
}

}  // namespace

bool DevicePolicyRestrictsGuard(const std::optional<std::string>& dump) {
  if (!dump || dump->find(kPolicyHeader) == std::string::npos) return true;
  return Matches(dump, kPolicyRestriction);
}

bool RestrictedSettingsAllowed(const std::optional<std::string>& output) {
  if (!output || Matches(output, kRestrictedNotAllowed)) return false;
  return Matches(output, kRestrictedAllowed);
}

void PrepareGuardSessionForMutation(ZentuTVGuardSession& session, const Progress& progress) {
  const ZentuTVDesktopState& state = *session.state;
  if (state.androidAPI() > kLastWritableAPI) return SetManual(session, kGuardManualSystem);
  const std::optional<std::string> policy =
      SuccessfulQuery(session.link, "dumpsys device_policy", kPolicySeconds, kPolicyBytes);
  if (DevicePolicyRestrictsGuard(policy)) return SetManual(session, kGuardManualSystem);
  if (state.androidAPI() >= kFirstRestrictedSettingsAPI) {
    const std::string command =
        "cmd appops get" + UserOption(state.androidUser(), state.androidAPI()) + " " +
        std::string(EditionPackage(session.edition)) + " ACCESS_RESTRICTED_SETTINGS";
    const std::optional<std::string> mode =
        SuccessfulQuery(session.link, command, kRestrictedSeconds, kRestrictedBytes);
    if (!RestrictedSettingsAllowed(mode)) return SetManual(session, kGuardManualSystem);
  }
  if (progress) progress(kGuardProofProgress);
  session.verifiedAPKPath = VerifiedGuardAPKPath(session.link, state, session.edition);
  if (!session.verifiedAPKPath) SetManual(session, kGuardManualUnproven);
}

bool GuardSessionMayWrite(ZentuTVGuardSession& session) {
  if (!session.verifiedAPKPath || session.manualReason) return false;
  const ZentuTVDesktopState& state = *session.state;
  const UserCheck user = CheckAndroidUser(session.link, state.androidAPI(), state.androidUser());
  if (user == UserCheck::kUnreadable) {
    SetManual(session, kGuardManualUnproven);  // no proof either way, so no write
    return false;
  }
  if (user == UserCheck::kSame &&
      InstalledGuardAPKPath(session.link, state, session.edition) == session.verifiedAPKPath) {
    return true;
  }
  SetManual(session, kGuardManualChanged);
  return false;
}

std::optional<std::string> GuardSessionSetting(ZentuTVGuardSession& session,
                                               const std::string& key) {
  return ReadGuardSetting(session.link, session.state->androidUser(), session.state->androidAPI(),
                          key);
}

}  // namespace zentutv
