#include "tv/guard_permission_run.h"

#include <algorithm>
#include <memory>

#include "tv/guard_accessibility.h"
#include "tv/guard_apk.h"
#include "tv/guard_app_op.h"
#include "tv/guard_auto_start.h"
#include "tv/guard_background.h"
#include "tv/guard_notification.h"
#include "tv/guard_recovery.h"
#include "tv/operation_runner.h"
#include "tv/read_desktop_state.h"
#include "tv/tv_queries.h"

namespace zentutv {
namespace {

const std::vector<ZentuTVGuardPermission> kAllGuardPermissions = {
    ZentuTVGuardPermissionAccessibility, ZentuTVGuardPermissionNotifications,
    ZentuTVGuardPermissionOverlay,       ZentuTVGuardPermissionUsage,
    ZentuTVGuardPermissionBackground,    ZentuTVGuardPermissionAutoStart,
    ZentuTVGuardPermissionRecovery,
};

std::optional<std::vector<ZentuTVGuardPermissionResult>> Refuse(std::string& message,
                                                                const char* text) {
  message = text;
  return std::nullopt;
}

// The end proof: the results stand only for the user and the APK the operation started with.
bool StillTheSameTV(ZentuTVGuardSession& session, std::string& message) {
  const ZentuTVDesktopState& state = *session.state;
  const UserCheck user = CheckAndroidUser(session.link, state.androidAPI(), state.androidUser());
  if (user != UserCheck::kSame) {
    message = user == UserCheck::kChanged ? kGuardRunUserSwitched : kGuardRunNoMessage;
    return false;
  }
  if (session.verifiedAPKPath &&
      InstalledGuardAPKPath(session.link, state, session.edition) != session.verifiedAPKPath) {
    message = kGuardRunAPKChanged;
    return false;
  }
  return true;
}

}  // namespace

std::optional<ZentuTVGuardPermissionResult> GuardPermissionStepResult(
    ZentuTVGuardSession& session, ZentuTVGuardPermission permission) {
  switch (permission) {
    case ZentuTVGuardPermissionAccessibility:
      return GuardAccessibility(session);
    case ZentuTVGuardPermissionNotifications:
      return GuardNotificationListener(session);
    case ZentuTVGuardPermissionOverlay:
      return GuardAppOp(session, permission, "SYSTEM_ALERT_WINDOW");
    case ZentuTVGuardPermissionUsage:
      return GuardAppOp(session, permission, "GET_USAGE_STATS");
    case ZentuTVGuardPermissionBackground:
      return GuardBackground(session);
    case ZentuTVGuardPermissionAutoStart:
      return GuardAutoStart(session);
    case ZentuTVGuardPermissionRecovery:
      return GuardRecovery(session);
    default:
      return std::nullopt;
  }
}

std::optional<std::vector<ZentuTVGuardPermissionResult>> RunGuardPermissions(
    TVLink& link, ZentuTVEdition edition, ZentuTVGuardAction action,
    const std::vector<ZentuTVGuardPermission>& permissions, const GuardPermissionStep& step,
    const Progress& progress, KeyValueStore& store, std::string& message) {
  if (static_cast<uint64_t>(action) > ZentuTVGuardActionDisable) {
    return Refuse(message, kGuardRunActionUnknown);
  }
  progress(kGuardRunReading);
  std::optional<ZentuTVDesktopState> state = ReadDesktopState(link, message, store);
  if (!state) return std::nullopt;
  if (std::count(state->editions().begin(), state->editions().end(), edition) == 0) {
    return Refuse(message, kGuardRunEditionChanged);
  }
  ZentuTVGuardSession session{
      link,         std::make_shared<const ZentuTVDesktopState>(std::move(*state)),
      edition,      action,
      std::nullopt, std::nullopt};
  // A check never proves the APK, so it can never write.
  if (action != ZentuTVGuardActionCheck) PrepareGuardSessionForMutation(session, progress);
  std::vector<ZentuTVGuardPermissionResult> results;
  for (ZentuTVGuardPermission permission : permissions) {
    const std::optional<std::string_view> label = GuardPermissionLabel(permission);
    progress(kGuardRunChecking + std::string(label.value_or("")));
    std::optional<ZentuTVGuardPermissionResult> result;
    if (!GuardPermissionSupported(session, permission)) {
      result =
          GuardPermissionResult(permission, ZentuTVGuardStateUnsupported, kGuardRunUnsupported);
    } else {
      result = step(session, permission);
    }
    if (!result) return Refuse(message, kGuardRunPermissionUnknown);
    results.push_back(std::move(*result));
  }
  if (!StillTheSameTV(session, message)) return std::nullopt;
  return results;
}

void ZentuTVRunGuardPermission(const std::string& host, int64_t port, ZentuTVEdition edition,
                               ZentuTVGuardAction action, ZentuTVGuardPermission permission,
                               Progress progress, GuardPermissionCompletion completion,
                               HostStores stores) {
  KeyValueStore* store = stores.store;
  using Results = std::vector<ZentuTVGuardPermissionResult>;
  RunTVDesktopOperation<Results>(
      host, port, std::move(progress),
      [store, edition, action, permission](TVLink& link, const Progress& report,
                                           std::optional<Results>& results,
                                           OperationOutcome& outcome) {
        std::string message;
        results = GuardPermissionLabel(permission)
                      ? RunGuardPermissions(link, edition, action, {permission},
                                            GuardPermissionStepResult, report, *store, message)
                      : Refuse(message, kGuardRunPermissionUnknown);
        outcome.ok = results.has_value();
        if (!outcome.ok) outcome.message = message;
        if (AbandonIfLinkLost(link, outcome, kGuardRunNoMessage)) results.reset();
      },
      [completion = std::move(completion)](std::optional<Results> results,
                                           const OperationOutcome& outcome) {
        if (!outcome.ok || !results || results->size() != 1) {
          completion(std::nullopt, outcome.message.value_or(kGuardRunNoMessage));
          return;
        }
        completion(std::move(results->front()), std::nullopt);
      },
      stores);
}

void ZentuTVRunGuardPermissionBatch(const std::string& host, int64_t port, ZentuTVEdition edition,
                                    ZentuTVGuardAction action, Progress progress,
                                    GuardPermissionBatchCompletion completion, HostStores stores) {
  KeyValueStore* store = stores.store;
  using Results = std::vector<ZentuTVGuardPermissionResult>;
  RunTVDesktopOperation<Results>(
      host, port, std::move(progress),
      [store, edition, action](TVLink& link, const Progress& report,
                               std::optional<Results>& results, OperationOutcome& outcome) {
        std::string message;
        results = RunGuardPermissions(link, edition, action, kAllGuardPermissions,
                                      GuardPermissionStepResult, report, *store, message);
        outcome.ok = results.has_value();
        if (!outcome.ok) outcome.message = message;
        if (AbandonIfLinkLost(link, outcome, kGuardRunNoMessage)) results.reset();
      },
      [completion = std::move(completion)](std::optional<Results> results,
                                           const OperationOutcome& outcome) {
        if (!outcome.ok || !results || results->size() != kAllGuardPermissions.size()) {
          completion(std::nullopt, outcome.message.value_or(kGuardRunNoMessage));
          return;
        }
        completion(std::move(results), std::nullopt);
      },
      stores);
}

}  // namespace zentutv
