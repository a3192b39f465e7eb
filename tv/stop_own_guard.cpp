#include "tv/stop_own_guard.h"

#include <set>

#include "adb/shell_query.h"
#include "tv/editions.h"
#include "tv/tv_queries.h"

namespace zentutv {
namespace {

constexpr int64_t kLastApiWithoutGuard = 20;
constexpr char kServicesKey[] = "enabled_accessibility_services";
constexpr int kWriteSeconds = 6;
constexpr size_t kWriteBytes = 1024;

bool Contains(const std::optional<std::set<std::string>>& services, const std::string& own) {
  return services && services->count(own) > 0;
}

}  // namespace

std::string ServicesWithout(std::string_view raw, const std::string& own) {
  std::string kept;
  bool first = true;
  while (true) {
    const size_t colon = raw.find(':');
    const std::string_view piece = raw.substr(0, colon);
    if (ExactComponent(piece) != own) {
      if (!first) kept += ':';
      kept += piece;
      first = false;
    }
    if (colon == std::string_view::npos) break;
    raw.remove_prefix(colon + 1);
  }
  return kept;
}

bool StopOwnGuardBeforeRestore(TVLink& link, const ZentuTVDesktopState& state,
                               ZentuTVEdition edition) {
  const int64_t user = state.androidUser();
  const int64_t api = state.androidAPI();
  if (api <= kLastApiWithoutGuard) return true;
  const std::string own(EditionGuardService(edition));
  const std::optional<std::string> raw = ReadGuardSetting(link, user, api, kServicesKey);
  const std::optional<std::set<std::string>> services = GuardServices(raw);
  if (!services) return false;
  if (!Contains(services, own)) return true;
  const std::string kept = ServicesWithout(*raw, own);
  if (ReadAndroidUser(link, api) != user) return false;
  if (ReadGuardSetting(link, user, api, kServicesKey) != raw) return false;
  const std::string write =
      "settings" + UserOption(user, api) + " put secure " + kServicesKey + " '" + kept + "'";
  if (!SuccessfulQuery(link, write, kWriteSeconds, kWriteBytes)) return false;
  const std::optional<std::set<std::string>> after =
      GuardServices(ReadGuardSetting(link, user, api, kServicesKey));
  return after && !Contains(after, own);
}

}  // namespace zentutv
