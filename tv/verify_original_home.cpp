#include "tv/verify_original_home.h"

#include <set>

#include "adb/shell_query.h"
#include "platform/matches.h"
#include "tv/editions.h"
#include "tv/tv_queries.h"

namespace zentutv {
namespace {

constexpr int kActivitiesSeconds = 8;
constexpr size_t kActivitiesBytes = 163840;

// Android has named the line differently across versions; the user appears as "u0" before
// the component in every form.
std::string ResumedPattern(int64_t user) {
  return "(?m)^[\\t ]*(?:topResumedActivity|mResumedActivity|ResumedActivity)[\\t ]*[:=][^\\n]*"
         "\\bu" +
         std::to_string(user) + "[\\t ]+([A-Za-z][A-Za-z0-9_.$]*/[A-Za-z.][A-Za-z0-9_.$]*)";
}

}  // namespace

std::optional<std::string> ResumedComponent(std::string_view activities, int64_t user) {
  const std::vector<std::string> found =
      MatchedGroups(std::string(activities), ResumedPattern(user));
  if (found.empty()) return std::nullopt;
  return ExactComponent(found.front());
}

bool VerifyOriginalHome(TVLink& link, const ZentuTVDesktopState& state, const std::string& home) {
  const std::set<std::string> resolved =
      ReadHomeComponents(link, state.androidUser(), state.androidAPI(), true);
  if (resolved != std::set<std::string>{home}) return false;
  const std::optional<std::string> activities =
      SuccessfulQuery(link, "dumpsys activity activities", kActivitiesSeconds, kActivitiesBytes);
  if (!activities || activities->empty()) return false;
  return ResumedComponent(*activities, state.androidUser()) == home;
}

}  // namespace zentutv
