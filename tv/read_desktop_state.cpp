#include "tv/read_desktop_state.h"

#include <algorithm>
#include <charconv>

#include "adb/shell_query.h"
#include "install/tv_architectures.h"
#include "platform/matches.h"
#include "platform/trim.h"
#include "tv/hardware_summary.h"
#include "tv/known_package.h"
#include "tv/operation_runner.h"
#include "tv/original_home.h"
#include "tv/tv_identity.h"
#include "tv/tv_queries.h"

namespace zentutv {
namespace {

// Android 4.0 (API 14) is the oldest the assistant talks to.
constexpr int64_t kLowestAPI = 14;
// Accessibility services exist from API 21 on.
constexpr int64_t kGuardAPI = 21;

std::optional<int64_t> ReadAPI(TVLink& link) {
  std::optional<std::string> sdk = SuccessfulQuery(link, "getprop ro.build.version.sdk", 6, 256);
  if (!Matches(sdk, "\\A[0-9]{1,3}\\z")) return std::nullopt;
  int64_t api = 0;
  std::from_chars(sdk->data(), sdk->data() + sdk->size(), api);
  if (api < kLowestAPI) return std::nullopt;
  return api;
}

// At most 80 characters (code points), none of them a control character.
std::string ReadModel(TVLink& link) {
  std::optional<std::string> model = SuccessfulQuery(link, "getprop ro.product.model", 6, 512);
  return Matches(model, "\\A\\P{Cc}{1,80}\\z") ? *model : kUnknownModel;
}

struct InstalledPackages {
  bool standard = false;
  bool lite = false;
};

std::optional<InstalledPackages> ReadInstalled(TVLink& link, int64_t user, int64_t api) {
  std::optional<std::string> list = SuccessfulQuery(
      link, "pm list packages" + UserOption(user, api) + " " + kStandardPackage, 8, 8192);
  if (!Matches(list, "\\A(?:package:[A-Za-z0-9._]+\\s*)*\\z")) return std::nullopt;
  InstalledPackages installed;
  std::string_view rest = *list;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const std::string_view line = TrimBlanks(rest.substr(0, end));
    installed.standard |= line == std::string("package:") + kStandardPackage;
    installed.lite |= line == std::string("package:") + kLitePackage;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return installed;
}

bool IsOnlyHome(const std::set<std::string>& resolved, std::string_view component) {
  return resolved.size() == 1 && *resolved.begin() == component;
}

// Fills the enabled guards and whether the guard state could be told at all.
void ReadGuardState(TVLink& link, int64_t user, int64_t api, DesktopStateFields& fields) {
  if (fields.guardCandidates.empty()) return;
  std::optional<std::set<std::string>> services =
      GuardServices(ReadGuardSetting(link, user, api, "enabled_accessibility_services"));
  std::optional<std::string> on = ReadGuardSetting(link, user, api, "accessibility_enabled");
  if (!services || !Matches(on, "\\A(?:null|0|1)\\z")) return;
  fields.guardStateKnown = true;
  if (*on != "1") return;
  for (ZentuTVEdition edition : fields.guardCandidates) {
    if (services->count(std::string(EditionGuardService(edition)))) {
      fields.enabledGuards.push_back(edition);
    }
  }
}

}  // namespace

std::optional<ZentuTVDesktopState> ReadDesktopState(TVLink& link, std::string& message,
                                                    KeyValueStore& store) {
  DesktopStateFields fields;
  std::optional<int64_t> api = ReadAPI(link);
  if (!api) {
    message = kStateAPIUnreadable;
    return std::nullopt;
  }
  fields.androidAPI = *api;
  fields.model = ReadModel(link);
  const int64_t user = ReadAndroidUser(link, *api);
  if (user < 0) {
    message = kStateUserUnreadable;
    return std::nullopt;
  }
  fields.androidUser = user;
  std::optional<InstalledPackages> installed = ReadInstalled(link, user, *api);
  if (!installed) {
    message = kStatePackagesUnreadable;
    return std::nullopt;
  }

  const std::set<std::string> resolved = ReadHomeComponents(link, user, *api, true);
  const std::set<std::string> candidates = ReadHomeComponents(link, user, *api, false);
  const bool standard_is_home = installed->standard && IsOnlyHome(resolved, kStandardHomeComponent);
  const bool lite_is_home = installed->lite && IsOnlyHome(resolved, kLiteHomeComponent);
  const bool standard_offered =
      installed->standard && (standard_is_home || candidates.count(kStandardHomeComponent));
  const bool lite_offered =
      installed->lite && (lite_is_home || candidates.count(kLiteHomeComponent));

  std::optional<ZentuTVInstallPackage> known_standard, known_lite;
  if (installed->standard)
    known_standard = KnownInstalledPackage(link, user, *api, kStandardPackage);
  if (installed->lite) known_lite = KnownInstalledPackage(link, user, *api, kLitePackage);
  const ZentuTVEdition standard_code =
      known_standard ? known_standard->edition
                     : (standard_offered ? ZentuTVEditionStandard : ZentuTVEditionStandardOrGuard);

  if (standard_offered && standard_code == ZentuTVEditionStandard) {
    fields.homeCandidates.push_back(ZentuTVEditionStandard);
  }
  if (lite_offered) fields.homeCandidates.push_back(ZentuTVEditionLite);
  if (installed->standard) fields.editions.push_back(standard_code);
  if (installed->lite) fields.editions.push_back(ZentuTVEditionLite);
  if (known_standard) fields.installedVersions[known_standard->edition] = known_standard->version;
  if (known_lite) fields.installedVersions[known_lite->edition] = known_lite->version;
  if (*api >= kGuardAPI) fields.guardCandidates = fields.editions;

  ReadGuardState(link, user, *api, fields);
  if (standard_is_home && standard_code == ZentuTVEditionStandard) {
    fields.homeEdition = ZentuTVEditionStandard;
  } else if (lite_is_home) {
    fields.homeEdition = ZentuTVEditionLite;
  }

  fields.hardwareSummary = ReadHardwareSummary(link, *api);
  fields.architectures = TVInstallArchitectures(link);
  fields.deviceIdentity = ReadTVIdentity(link, user, *api, fields.model);
  if (fields.deviceIdentity && !candidates.empty()) {
    fields.originalHome =
        ReadOriginalHome(link, user, *api, *fields.deviceIdentity, resolved, candidates, store);
  }
  // Reads that lost the link are failed reads, not a state with gaps.
  if (link.broken) {
    message = kStateUnreadable;
    return std::nullopt;
  }
  return DesktopStateBuilder::Build(std::move(fields));
}

void ZentuTVReadDesktopState(const std::string& host, int64_t port, Progress progress,
                             DesktopStateCompletion completion, HostStores stores) {
  KeyValueStore* store = stores.store;
  RunTVDesktopOperation<ZentuTVDesktopState>(
      host, port, std::move(progress),
      [store](TVLink& link, const Progress& report, std::optional<ZentuTVDesktopState>& result,
              OperationOutcome& outcome) {
        report(kStateProgress);
        std::string message;
        result = ReadDesktopState(link, message, *store);
        outcome.ok = result.has_value();
        if (!outcome.ok) outcome.message = message;
      },
      [completion = std::move(completion)](std::optional<ZentuTVDesktopState> state,
                                           const OperationOutcome& outcome) {
        if (!outcome.ok) state.reset();
        completion(std::move(state), outcome.message);
      },
      stores);
}

}  // namespace zentutv
