#include "tv/guard_app_op.h"

#include <array>

#include "adb/shell_query.h"
#include "platform/matches.h"
#include "platform/trim.h"
#include "tv/editions.h"

namespace zentutv {
namespace {

// Newer firmware answers through "cmd appops"; older ones still ship the "appops" script.
constexpr std::array<const char*, 2> kPrefixes = {"cmd appops", "appops"};
constexpr int kGetSeconds = 4;
constexpr size_t kGetBytes = 4096;
constexpr int kSetSeconds = 5;
constexpr size_t kSetBytes = 2048;
constexpr char kUidMode[] = "Uid mode:";

std::string Query(const ZentuTVGuardSession& session, const char* prefix, const char* verb,
                  const std::string& op) {
  const ZentuTVDesktopState& state = *session.state;
  return std::string(prefix) + " " + verb + UserOption(state.androidUser(), state.androidAPI()) +
         " " + std::string(EditionPackage(session.edition)) + " " + op;
}

ZentuTVGuardPermissionResult Report(ZentuTVGuardPermission permission,
                                    ZentuTVGuardPermissionState state) {
  switch (state) {
    case ZentuTVGuardStateOff:
      return GuardPermissionResult(permission, state, kGuardAppOpRestricted);
    case ZentuTVGuardStateOn:
      return GuardPermissionResult(permission, state, kGuardAppOpAllowed);
    default:
      return GuardPermissionResult(permission, ZentuTVGuardStateUnverified, kGuardAppOpDefault);
  }
}

}  // namespace

AppOpAnswer ParseAppOpAnswer(const std::string& output, const std::string& op) {
  // Group 1 is the whole "[Uid mode: ]NAME: mode" part, so one capture tells both.
  const std::string pattern = "(?m)^[\\t ]*((?:Uid mode:[\\t ]*)?(?:" + op +
                              "|Default mode):[\\t ]*(?:allow|ignore|deny|errored|foreground|"
                              "default))\\b";
  AppOpAnswer answer;
  for (const std::string& match : MatchedGroups(output, pattern)) {
    const std::string mode(TrimBlanks(std::string_view(match).substr(match.rfind(':') + 1)));
    if (!match.starts_with(kUidMode)) {
      answer.mode = mode;
    } else if (mode != "default") {
      // A UID mode overrides whatever the package's own line says.
      return {mode, true};
    }
  }
  if (!answer.mode && TrimBlanks(output) == "No operations." && !op.ends_with("AUTO_START")) {
    answer.mode = "default";
  }
  return answer;
}

std::optional<std::string> GuardAppOpMode(ZentuTVGuardSession& session, const std::string& op,
                                          bool& uidManaged) {
  uidManaged = false;
  for (const char* prefix : kPrefixes) {
    const std::optional<std::string> output =
        SuccessfulQuery(session.link, Query(session, prefix, "get", op), kGetSeconds, kGetBytes);
    if (!output) continue;
    AppOpAnswer answer = ParseAppOpAnswer(*output, op);
    if (!answer.mode) continue;
    uidManaged = answer.uidManaged;
    return answer.mode;
  }
  return std::nullopt;
}

ZentuTVGuardPermissionState GuardAppOpState(const std::optional<std::string>& mode) {
  if (mode == "allow") return ZentuTVGuardStateOn;
  if (mode == "ignore" || mode == "deny" || mode == "errored") return ZentuTVGuardStateOff;
  return ZentuTVGuardStateUnverified;
}

ZentuTVGuardPermissionResult GuardAppOp(ZentuTVGuardSession& session,
                                        ZentuTVGuardPermission permission, const std::string& op) {
  bool uidManaged = false;
  const std::optional<std::string> mode = GuardAppOpMode(session, op, uidManaged);
  if (!mode) return GuardPermissionResult(permission, ZentuTVGuardStateOnTV, kGuardAppOpNoEntry);
  const ZentuTVGuardPermissionState current = GuardAppOpState(mode);
  const bool enable = session.action == ZentuTVGuardActionEnable;
  const ZentuTVGuardPermissionState target = enable ? ZentuTVGuardStateOn : ZentuTVGuardStateOff;
  if (session.action == ZentuTVGuardActionCheck || current == target) {
    return Report(permission, current);
  }
  if (uidManaged) {
    return GuardPermissionResult(permission, ZentuTVGuardStateOnTV, kGuardAppOpUidManaged);
  }
  if (!enable && current == ZentuTVGuardStateUnverified) {
    return GuardPermissionResult(permission, ZentuTVGuardStateOnTV, kGuardAppOpDefaultOff);
  }
  if (!GuardSessionMayWrite(session)) {
    return GuardPermissionResult(permission, ZentuTVGuardStateOnTV,
                                 session.manualReason.value_or(kGuardManualUnproven));
  }
  for (const char* prefix : kPrefixes) {
    const std::string command = Query(session, prefix, "set", op) + (enable ? " allow" : " ignore");
    if (SuccessfulQuery(session.link, command, kSetSeconds, kSetBytes)) break;
    if (!GuardSessionMayWrite(session)) break;
  }
  bool unusedUidManaged = false;
  if (GuardAppOpState(GuardAppOpMode(session, op, unusedUidManaged)) != target) {
    return GuardPermissionResult(permission, ZentuTVGuardStatePending, kGuardAppOpUnconfirmed);
  }
  return Report(permission, target);
}

}  // namespace zentutv
