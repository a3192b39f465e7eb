#include "tv/guard_notification.h"

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "adb/shell_query.h"
#include "tv/editions.h"

namespace zentutv {
namespace {

constexpr char kListenersKey[] = "enabled_notification_listeners";
constexpr int kListenerWriteSeconds = 6;
constexpr size_t kListenerWriteBytes = 2048;
// The notification service writes the setting a moment after the command returns.
constexpr int kConfirmReads = 4;
constexpr std::chrono::microseconds kConfirmPause{250000};

ZentuTVGuardPermissionResult NotificationResult(ZentuTVGuardPermissionState state,
                                                std::string message) {
  return GuardPermissionResult(ZentuTVGuardPermissionNotifications, state, std::move(message));
}

ZentuTVGuardPermissionResult ReportListener(bool listed) {
  return listed ? NotificationResult(ZentuTVGuardStateOn, kGuardNotificationOn)
                : NotificationResult(ZentuTVGuardStateOff, kGuardNotificationOff);
}

std::optional<std::set<std::string>> ReadListeners(ZentuTVGuardSession& session) {
  return GuardServices(GuardSessionSetting(session, kListenersKey));
}

}  // namespace

ZentuTVGuardPermissionResult GuardNotificationListener(ZentuTVGuardSession& session) {
  const std::optional<std::set<std::string>> listeners = ReadListeners(session);
  if (!listeners)
    return NotificationResult(ZentuTVGuardStateUnverified, kGuardNotificationUnreadable);
  const bool target = session.action == ZentuTVGuardActionEnable;
  const bool listed = listeners->contains(kGuardListener);
  if (session.action == ZentuTVGuardActionCheck || listed == target) return ReportListener(listed);
  if (!GuardSessionMayWrite(session)) {
    return NotificationResult(ZentuTVGuardStateOnTV,
                              session.manualReason.value_or(kGuardManualUnproven));
  }
  const std::string command = std::string("cmd notification ") +
                              (target ? "allow_listener " : "disallow_listener ") + kGuardListener +
                              " " + std::to_string(session.state->androidUser());
  if (!SuccessfulQuery(session.link, command, kListenerWriteSeconds, kListenerWriteBytes)) {
    return NotificationResult(ZentuTVGuardStateOnTV, kGuardNotificationOnTV);
  }
  for (int read = 0; read < kConfirmReads; ++read) {
    if (read > 0) std::this_thread::sleep_for(kConfirmPause);
    const std::optional<std::set<std::string>> now = ReadListeners(session);
    if (now && now->contains(kGuardListener) == target) return ReportListener(target);
  }
  return NotificationResult(ZentuTVGuardStatePending, kGuardNotificationUnconfirmed);
}

}  // namespace zentutv
