#include "tv/desktop_action.h"

#include <algorithm>
#include <vector>

#include "adb/shell_query.h"
#include "tv/enable_guard.h"
#include "tv/guard_apk.h"
#include "tv/operation_runner.h"
#include "tv/read_desktop_state.h"
#include "tv/tv_queries.h"
#include "tv/tv_settings.h"

namespace zentutv {
namespace {

constexpr int kSetHomeSeconds = 8;
constexpr size_t kSetHomeBytes = 4096;

bool Lists(const std::vector<ZentuTVEdition>& editions, ZentuTVEdition edition) {
  return std::find(editions.begin(), editions.end(), edition) != editions.end();
}

bool Fail(std::string& message, const char* text) {
  message = text;
  return false;
}

// Set home: proof first, the request only when needed, then only the re-resolved home counts.
bool SetHome(TVLink& link, const ZentuTVDesktopState& state, ZentuTVEdition edition,
             const Progress& progress, std::string& message) {
  const std::optional<std::string_view> component = EditionHomeComponent(edition);
  if (!component || !Lists(state.homeCandidates(), edition)) {
    return Fail(message, kActionNotHomeCandidate);
  }
  const int64_t user = state.androidUser();
  const int64_t api = state.androidAPI();
  if (!VerifiedGuardAPKPath(link, state, edition) || ReadAndroidUser(link, api) != user) {
    return Fail(message, kActionUnproven);
  }
  if (state.homeEdition() != edition) {
    progress(kActionSettingHome);
    // A FixedQuery, not a SuccessfulQuery: neither the answer nor the exit status proves
    // anything either way (firmwares differ in both); the re-resolved home below decides.
    FixedQuery(
        link,
        "cmd package set-home-activity" + UserOption(user, api) + " " + std::string(*component),
        kSetHomeSeconds, kSetHomeBytes);
  }
  const std::set<std::string> resolved = ReadHomeComponents(link, user, api, true);
  switch (CheckAndroidUser(link, api, user)) {
    case UserCheck::kChanged:
      return Fail(message, kActionUserSwitchedAfterHome);
    case UserCheck::kUnreadable:
      return Fail(message, kActionNoMessage);
    case UserCheck::kSame:
      break;
  }
  if (resolved.size() == 1 && *resolved.begin() == *component) {
    message = kActionHomeVerified;
    return true;
  }
  const bool opened = OpenTVSettings(link, state, ZentuTVDesktopActionSetHome);
  return Fail(message, opened ? kActionHomePageOpened : kActionHomeNotAccepted);
}

bool OpenAccessibility(TVLink& link, const ZentuTVDesktopState& state, const Progress& progress,
                       std::string& message) {
  progress(kActionOpeningAccessibility);
  const bool opened = OpenTVSettings(link, state, ZentuTVDesktopActionOpenAccessibilitySettings);
  message = opened ? kActionAccessibilityOpened : kActionAccessibilityNotOpened;
  return opened;
}

bool OpenHomeSettings(TVLink& link, const ZentuTVDesktopState& state, std::string& message) {
  const bool opened = OpenTVSettings(link, state, ZentuTVDesktopActionOpenHomeSettings);
  message = opened ? kActionHomeSettingsOpened : kActionHomeSettingsNotOpened;
  return opened;
}

}  // namespace

bool PerformDesktopAction(TVLink& link, ZentuTVDesktopAction action, ZentuTVEdition edition,
                          const Progress& progress, KeyValueStore& store, std::string& message) {
  progress(kActionCheckProgress);
  const std::optional<ZentuTVDesktopState> state = ReadDesktopState(link, message, store);
  if (!state) return false;
  if (static_cast<uint64_t>(action) > ZentuTVDesktopActionOpenHomeSettings) {
    return Fail(message, kActionUnknown);
  }
  if (!Lists(state->editions(), edition)) return Fail(message, kActionEditionChanged);
  switch (CheckAndroidUser(link, state->androidAPI(), state->androidUser())) {
    case UserCheck::kChanged:
      return Fail(message, kActionUserChanged);
    case UserCheck::kUnreadable:
      return Fail(message, kActionNoMessage);
    case UserCheck::kSame:
      break;
  }
  switch (action) {
    case ZentuTVDesktopActionSetHome:
      return SetHome(link, *state, edition, progress, message);
    case ZentuTVDesktopActionOpenHomeSettings:
      return OpenHomeSettings(link, *state, message);
    default:
      break;
  }
  if (!Lists(state->guardCandidates(), edition)) return Fail(message, kActionNoGuard);
  if (action == ZentuTVDesktopActionEnableGuard) {
    return EnableGuard(link, *state, edition, progress, message);
  }
  return OpenAccessibility(link, *state, progress, message);
}

void ZentuTVPerformDesktopAction(const std::string& host, int64_t port, ZentuTVDesktopAction action,
                                 ZentuTVEdition edition, Progress progress,
                                 DesktopActionCompletion completion, HostStores stores) {
  KeyValueStore* store = stores.store;
  RunTVDesktopOperation(
      host, port, std::move(progress),
      [store, action, edition](TVLink& link, const Progress& report, OperationOutcome& outcome) {
        std::string message;
        outcome.ok = PerformDesktopAction(link, action, edition, report, *store, message);
        if (!message.empty()) outcome.message = message;
        AbandonIfLinkLost(link, outcome, kActionNoMessage);
      },
      [completion = std::move(completion)](const OperationOutcome& outcome) {
        completion(outcome.ok, outcome.message.value_or(kActionNoMessage));
      },
      stores);
}

}  // namespace zentutv
