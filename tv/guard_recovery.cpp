#include "tv/guard_recovery.h"

#include <optional>

#include "adb/shell_query.h"
#include "platform/matches.h"
#include "tv/editions.h"

namespace zentutv {
namespace {

constexpr int kPackageDumpSeconds = 5;
constexpr size_t kPackageDumpBytes = 65536;

}  // namespace

bool SecureSettingsGrantShown(const std::string& dump, const std::string& package, int64_t user) {
  if (dump.find("Package [" + package + "]") == std::string::npos) return false;
  // The block runs from the user's line to the next user's line or the end.
  const std::optional<std::string> block = FirstMatch(
      dump, "(?ms)^[\\t ]*User " + std::to_string(user) +
                ":[^\\r\\n]*\\binstalled=true\\b[^\\r\\n]*\\n.*?(?=^[\\t ]*User [0-9]+:|\\z)");
  return Matches(block,
                 "(?m)^[\\t ]*android\\.permission\\.WRITE_SECURE_SETTINGS:[\\t ]*granted=true\\b");
}

ZentuTVGuardPermissionResult GuardRecovery(ZentuTVGuardSession& session) {
  const auto result = [](const char* message) {
    return GuardPermissionResult(ZentuTVGuardPermissionRecovery, ZentuTVGuardStateOnTV, message);
  };
  if (!session.verifiedAPKPath) return result(kGuardRecoveryGeneric);
  const std::string package(EditionPackage(session.edition));
  const std::optional<std::string> dump = SuccessfulQuery(
      session.link, "dumpsys package " + package, kPackageDumpSeconds, kPackageDumpBytes);
  if (dump && SecureSettingsGrantShown(*dump, package, session.state->androidUser())) {
    return result(kGuardRecoveryGranted);
  }
  return result(kGuardRecoveryGeneric);
}

}  // namespace zentutv
