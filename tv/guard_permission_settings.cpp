#include "tv/guard_permission_settings.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "adb/shell_query.h"
#include "tv/guard_apk.h"
#include "tv/operation_runner.h"
#include "tv/read_desktop_state.h"
#include "tv/tv_queries.h"
#include "tv/tv_settings.h"

namespace zentutv {
namespace {

constexpr int kCandidateStartSeconds = 8;
constexpr size_t kCandidateStartBytes = 4096;

bool FailWith(std::string& message, std::string text) {
  message = std::move(text);
  return false;
}

std::string WithLabel(std::string text, std::string_view label) {
  const size_t at = text.find("%@");
  if (at != std::string::npos) text.replace(at, 2, label);
  return text;
}

std::string AppDetailsPage(ZentuTVEdition edition) {
  return "-a android.settings.APPLICATION_DETAILS_SETTINGS -d package:" +
         std::string(EditionPackage(edition));
}

// The guard edition is never a home, yet its APK ships the standard main activity; the
// recovery switch lives inside the app.
std::string OwnMainActivity(ZentuTVEdition edition) {
  return edition == ZentuTVEditionLite ? kLiteHomeComponent : kStandardHomeComponent;
}

// The "am start" arguments to try for `permission`, most specific first. The own activity is
// only started for an APK proven official in this operation.
std::vector<std::string> CandidatePages(TVLink& link, const ZentuTVDesktopState& state,
                                        ZentuTVEdition edition, ZentuTVGuardPermission permission) {
  switch (permission) {
    case ZentuTVGuardPermissionNotifications:
      return {"-a android.settings.ACTION_NOTIFICATION_LISTENER_SETTINGS", AppDetailsPage(edition)};
    case ZentuTVGuardPermissionOverlay:
      return {"-a android.settings.action.MANAGE_OVERLAY_PERMISSION", AppDetailsPage(edition)};
    case ZentuTVGuardPermissionUsage:
      return {"-a android.settings.USAGE_ACCESS_SETTINGS", AppDetailsPage(edition)};
    case ZentuTVGuardPermissionBackground:
      return {"-a android.settings.IGNORE_BATTERY_OPTIMIZATION_SETTINGS", AppDetailsPage(edition)};
    case ZentuTVGuardPermissionRecovery:
      if (VerifiedGuardAPKPath(link, state, edition)) {
        return {"-n " + OwnMainActivity(edition), AppDetailsPage(edition)};
      }
      return {AppDetailsPage(edition)};
    default:
      return {AppDetailsPage(edition)};
  }
}

// Each try is for the user the state was read for; a switch on the TV ends the tries.
bool OpenFirstCandidate(TVLink& link, const ZentuTVDesktopState& state,
                        const std::vector<std::string>& pages) {
  const int64_t user = state.androidUser();
  const int64_t api = state.androidAPI();
  for (const std::string& page : pages) {
    if (ReadAndroidUser(link, api) != user) return false;
    const std::string command = "am start -W" + UserOption(user, api) + " " + page;
    // As for every "am start", the text decides (TVSettingsOpened), not the exit status.
    if (TVSettingsOpened(FixedQuery(link, command, kCandidateStartSeconds, kCandidateStartBytes))) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool OpenGuardPermissionSettings(TVLink& link, ZentuTVEdition edition,
                                 ZentuTVGuardPermission permission, const Progress& progress,
                                 KeyValueStore& store, std::string& message) {
  const std::optional<std::string_view> label = GuardPermissionLabel(permission);
  if (!label) return FailWith(message, kGuardSettingsPermissionUnknown);
  const std::optional<ZentuTVDesktopState> state = ReadDesktopState(link, message, store);
  if (!state) return false;
  const std::vector<ZentuTVEdition>& editions = state->editions();
  if (std::find(editions.begin(), editions.end(), edition) == editions.end()) {
    return FailWith(message, kGuardSettingsStateChanged);
  }
  switch (CheckAndroidUser(link, state->androidAPI(), state->androidUser())) {
    case UserCheck::kChanged:
      return FailWith(message, kGuardSettingsStateChanged);
    case UserCheck::kUnreadable:
      return FailWith(message, kGuardSettingsNoMessage);
    case UserCheck::kSame:
      break;
  }
  if (!GuardPermissionSupported(permission, state->androidAPI(), edition)) {
    return FailWith(message, kGuardSettingsUnsupported);
  }
  progress(kGuardSettingsOpening + std::string("（") + std::string(*label) + "）");
  const bool opened =
      permission == ZentuTVGuardPermissionAccessibility
          ? OpenTVSettings(link, *state, kOpenAccessibilitySettingsAction)
          : OpenFirstCandidate(link, *state, CandidatePages(link, *state, edition, permission));
  if (!opened) return FailWith(message, WithLabel(kGuardSettingsNotOpened, *label));
  message = permission == ZentuTVGuardPermissionRecovery ? kGuardSettingsRecoveryOpened
                                                         : WithLabel(kGuardSettingsOpened, *label);
  return true;
}

void ZentuTVOpenGuardPermissionSettings(const std::string& host, int64_t port,
                                        ZentuTVEdition edition, ZentuTVGuardPermission permission,
                                        Progress progress, GuardSettingsCompletion completion,
                                        HostStores stores) {
  KeyValueStore* store = stores.store;
  RunTVDesktopOperation(
      host, port, std::move(progress),
      [store, edition, permission](TVLink& link, const Progress& report,
                                   OperationOutcome& outcome) {
        std::string message;
        outcome.ok =
            OpenGuardPermissionSettings(link, edition, permission, report, *store, message);
        if (!message.empty()) outcome.message = message;
        AbandonIfLinkLost(link, outcome, kGuardSettingsNoMessage);
      },
      [completion = std::move(completion)](const OperationOutcome& outcome) {
        completion(outcome.ok, outcome.message.value_or(kGuardSettingsNoMessage));
      },
      stores);
}

}  // namespace zentutv
