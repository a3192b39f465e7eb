#include "tv/original_home.h"

#include <string_view>

#include "adb/shell_query.h"
#include "platform/matches.h"
#include "platform/trim.h"
#include "tv/editions.h"

namespace zentutv {
namespace {

bool ListsPackage(const std::string& list, std::string_view package) {
  std::string_view rest = list;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    if (TrimBlanks(rest.substr(0, end)) == "package:" + std::string(package)) return true;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return false;
}

std::set<std::string> EligibleHomes(const std::set<std::string>& candidates,
                                    const std::string& system_packages) {
  std::set<std::string> eligible;
  for (const std::string& component : candidates) {
    const std::string package = component.substr(0, component.find('/'));
    if (package == "android" || package == kStandardPackage || package == kLitePackage) continue;
    if (Matches(component, "(?i)fallbackhome|resolveractivity|chooser|provision|setupwizard")) {
      continue;
    }
    if (ListsPackage(system_packages, package)) eligible.insert(component);
  }
  return eligible;
}

}  // namespace

std::optional<std::string> ReadOriginalHome(TVLink& link, int64_t user, int64_t api,
                                            const std::string& identity,
                                            const std::set<std::string>& resolved,
                                            const std::set<std::string>& candidates,
                                            KeyValueStore& store) {
  const std::string key = kOriginalHomeKeyPrefix + identity;
  std::optional<std::string> system_packages =
      SuccessfulQuery(link, "pm list packages" + UserOption(user, api) + " -s", 6, 65536);
  if (!system_packages || system_packages->empty()) return std::nullopt;
  const std::set<std::string> eligible = EligibleHomes(candidates, *system_packages);

  if (std::optional<std::string> stored = store.Text(key); stored && eligible.count(*stored)) {
    return stored;
  }
  if (resolved.size() == 1 && eligible.count(*resolved.begin())) {
    // A failed write only loses the memory for next time; this read still knows the home.
    store.SetText(key, *resolved.begin());
    return *resolved.begin();
  }
  if (eligible.size() == 1) return *eligible.begin();
  return std::nullopt;
}

}  // namespace zentutv
