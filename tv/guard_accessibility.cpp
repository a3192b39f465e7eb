#include "tv/guard_accessibility.h"

#include <chrono>
#include <thread>

#include "adb/shell_query.h"
#include "platform/matches.h"
#include "tv/editions.h"

namespace zentutv {
namespace {

constexpr char kServicesKey[] = "enabled_accessibility_services";
constexpr char kEnabledKey[] = "accessibility_enabled";
constexpr char kStrictComponent[] = "\\A[A-Za-z][A-Za-z0-9_.]*/[.A-Za-z][A-Za-z0-9_.$]*\\z";
constexpr int kWriteSeconds = 6;
constexpr size_t kWriteBytes = 1024;
constexpr int kServicesSeconds = 5;
constexpr size_t kServicesBytes = 16384;
// The system binds a newly listed service a moment after the setting changes.
constexpr int kEnableAttempts = 3;
constexpr std::chrono::microseconds kBindPause{350000};
constexpr char kServiceRecordMark[] = "* ServiceRecord{";

std::string_view OtherGuardService(std::string_view own) {
  return own == kStandardGuardService ? kLiteGuardService : kStandardGuardService;
}

// `text` with the characters a component may hold that mean something in a pattern escaped.
std::string EscapedForPattern(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    if (c == '.' || c == '$') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

size_t Occurrences(std::string_view text, std::string_view mark) {
  size_t count = 0;
  for (size_t at = text.find(mark); at != std::string_view::npos; at = text.find(mark, at + 1)) {
    ++count;
  }
  return count;
}

bool BindingVerified(ZentuTVGuardSession& session, const std::string& own) {
  if (GuardSessionSetting(session, kEnabledKey) != "1") return false;
  const std::optional<std::string> services = SuccessfulQuery(
      session.link, "dumpsys activity services " + own, kServicesSeconds, kServicesBytes);
  return services && GuardServiceBound(*services, own, session.state->androidUser());
}

ZentuTVGuardPermissionResult Result(ZentuTVGuardPermissionState state, std::string message) {
  return GuardPermissionResult(ZentuTVGuardPermissionAccessibility, state, std::move(message));
}

// Writes the new list and reads it back; none when the TV shows the wanted list.
std::optional<ZentuTVGuardPermissionResult> WriteList(ZentuTVGuardSession& session,
                                                      const std::string& raw,
                                                      const std::string& own, bool enable) {
  if (GuardSessionSetting(session, kServicesKey) != raw) {
    return Result(ZentuTVGuardStatePending, kGuardAccessibilityListMoved);
  }
  const std::optional<std::string> list = GuardAccessibilityList(raw, own, enable);
  if (!list) return Result(ZentuTVGuardStateOnTV, kGuardAccessibilityListFormat);
  const ZentuTVDesktopState& state = *session.state;
  const std::string command = "settings" + UserOption(state.androidUser(), state.androidAPI()) +
                              " put secure " + kServicesKey + " '" + *list + "'";
  if (!SuccessfulQuery(session.link, command, kWriteSeconds, kWriteBytes)) {
    return Result(ZentuTVGuardStateOnTV, kGuardAccessibilityNotAccepted);
  }
  const std::optional<std::set<std::string>> now =
      GuardServices(GuardSessionSetting(session, kServicesKey));
  if (!now || now->contains(own) != enable) {
    return Result(ZentuTVGuardStatePending, kGuardAccessibilityUnconfirmed);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> GuardAccessibilityList(const std::string& raw, const std::string& own,
                                                  bool enable) {
  std::string list;
  auto append = [&list](std::string_view piece) {
    if (!list.empty()) list += ':';
    list += piece;
  };
  if (!raw.empty() && raw != "null") {
    std::string_view rest = raw;
    while (!rest.empty()) {
      const size_t colon = rest.find(':');
      const std::string_view piece = rest.substr(0, colon);
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
      if (piece.empty()) continue;
      // Written back as it stands, so it must already be exact; a trimmed match is not enough.
      if (!Matches(std::string(piece), kStrictComponent)) return std::nullopt;
      if (ExactComponent(piece) != own) append(piece);
    }
  }
  if (enable) append(own);
  return list;
}

bool GuardServiceBound(const std::string& output, const std::string& own, int64_t user) {
  const size_t slash = own.find('/');
  if (slash == std::string::npos) return false;
  const std::string package = own.substr(0, slash);
  const std::string className = own.substr(slash + 1);
  std::string name = EscapedForPattern(own);
  if (className.starts_with(package + ".")) {
    name = "(?:" + name + "|" +
           EscapedForPattern(package + "/" + className.substr(package.size())) + ")";
  }
  const std::string record = "(?m)^[\\t ]*\\* ServiceRecord\\{[^\\r\\n}]*\\bu" +
                             std::to_string(user) + "[\\t ]+" + name + "\\}";
  return Matches(output, record) &&
         Matches(output, "(?m)^[\\t ]*\\*? ?Client AppBindRecord\\{[^\\r\\n]*\\bsystem/1000\\b") &&
         Occurrences(output, kServiceRecordMark) == 1;
}

ZentuTVGuardPermissionResult GuardAccessibility(ZentuTVGuardSession& session) {
  const std::string own(EditionGuardService(session.edition));
  const std::optional<std::string> raw = GuardSessionSetting(session, kServicesKey);
  const std::optional<std::set<std::string>> services = GuardServices(raw);
  if (!services) return Result(ZentuTVGuardStateUnverified, kGuardAccessibilityUnreadable);
  bool enabled = services->contains(own);
  const bool enable = session.action == ZentuTVGuardActionEnable;
  const bool change =
      (enable && !enabled) || (session.action == ZentuTVGuardActionDisable && enabled);
  if (change) {
    if (enable && services->contains(std::string(OtherGuardService(own)))) {
      return Result(ZentuTVGuardStateOnTV, kGuardAccessibilityOtherGuard);
    }
    if (!GuardSessionMayWrite(session)) {
      return Result(ZentuTVGuardStateOnTV, session.manualReason.value_or(kGuardManualUnproven));
    }
    if (auto refused = WriteList(session, *raw, own, enable)) return *refused;
    enabled = enable;
  }
  if (!enabled) return Result(ZentuTVGuardStateOff, kGuardAccessibilityOff);
  const int attempts = enable ? kEnableAttempts : 1;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(kBindPause);
    if (BindingVerified(session, own)) return Result(ZentuTVGuardStateOn, kGuardAccessibilityBound);
  }
  return Result(ZentuTVGuardStatePending, kGuardAccessibilityUnbound);
}

}  // namespace zentutv
