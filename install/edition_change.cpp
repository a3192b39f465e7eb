#include "install/edition_change.h"

#include <optional>
#include <set>
#include <string>

#include "adb/shell_query.h"
#include "platform/matches.h"
#include "tv/editions.h"
#include "tv/tv_queries.h"

namespace zentutv {
namespace {

constexpr int kSeconds = 6;
constexpr size_t kBytes = 4096;
constexpr int64_t kFirstRoleApi = 29;

// The resolved home activity's answer: "cmd package", else "pm"; none when neither ran.
std::optional<std::string> ResolvedHomeAnswer(TVLink& link, int64_t user, int64_t api) {
  const std::string query = "resolve-activity --brief" + UserOption(user, api) +
                            " -a android.intent.action.MAIN -c android.intent.category.HOME";
  std::optional<std::string> out = SuccessfulQuery(link, "cmd package " + query, kSeconds, kBytes);
  if (!out) out = SuccessfulQuery(link, "pm " + query, kSeconds, kBytes);
  return out;
}

// True only when the TV named one home that is not the standard package's, or said it has
// none at all.
bool HomeIsElsewhere(TVLink& link, int64_t user, int64_t api) {
  const std::optional<std::string> out = ResolvedHomeAnswer(link, user, api);
  const std::set<std::string> components = out ? ComponentsInOutput(*out) : std::set<std::string>{};
  if (components.size() != 1 && !Matches(out, "(?i)\\ANo activity found\\z")) return false;
  const std::string prefix = std::string(kStandardPackage) + "/";
  for (const std::string& component : components) {
    if (component.starts_with(prefix)) return false;
  }
  return true;
}

// From API 29 the home role can stay with a package the resolver no longer names.
bool HoldsHomeRole(TVLink& link, int64_t user, int64_t api) {
  if (api < kFirstRoleApi) return false;
  const std::optional<std::string> roles = SuccessfulQuery(
      link, "cmd role get-role-holders" + UserOption(user, api) + " android.app.role.HOME",
      kSeconds, kBytes);
  return Matches(roles, "(?m)^[\\t ]*app\\.zentutv\\.launcher[\\t ]*$");
}

}  // namespace

bool FullEditionCanChange(TVLink& link, int64_t user, int64_t api) {
  if (!HomeIsElsewhere(link, user, api) || HoldsHomeRole(link, user, api)) return false;
  const std::optional<std::set<std::string>> services =
      GuardServices(ReadGuardSetting(link, user, api, "enabled_accessibility_services"));
  return services && !services->contains(kStandardGuardService);
}

}  // namespace zentutv
