#include "tv/tv_queries.h"

#include <charconv>

#include "adb/shell_query.h"
#include "platform/matches.h"
#include "tv/editions.h"

namespace zentutv {
namespace {

constexpr int kUserSeconds = 5;
constexpr size_t kUserBytes = 256;
constexpr size_t kUserListBytes = 2048;
constexpr int kHomeSeconds = 6;
constexpr size_t kHomeBytes = 8192;
constexpr int kSettingSeconds = 5;
constexpr size_t kSettingBytes = 8192;

// Multi-user APIs start at 17; "cmd activity get-current-user" does not exist up to 25, where
// the user list is the only way left to tell.
constexpr int64_t kFirstMultiUserApi = 17;
constexpr int64_t kLastUserListApi = 25;

constexpr char kUserIdPattern[] = "\\A[0-9]{1,5}\\z";
// Exactly one user, and it is user 0.
constexpr char kOnlyOwnerPattern[] =
    "\\AUsers:[\\t ]*\\n[\\t ]*UserInfo\\{0:[^\\r\\n{}]*:[0-9A-Fa-f]+\\}(?:[\\t ]+running)?\\z";

// The user "am" names, or failing that "cmd activity"; none when neither answers a plain id.
std::optional<int64_t> CurrentUserAnswer(TVLink& link) {
  for (const char* command : {"am get-current-user", "cmd activity get-current-user"}) {
    std::optional<std::string> answer = SuccessfulQuery(link, command, kUserSeconds, kUserBytes);
    if (!Matches(answer, kUserIdPattern)) continue;
    int64_t user = 0;
    std::from_chars(answer->data(), answer->data() + answer->size(), user);  // 1-5 digits
    return user;
  }
  return std::nullopt;
}

}  // namespace

int64_t ReadAndroidUser(TVLink& link, int64_t api) {
  if (api < kFirstMultiUserApi) return 0;
  if (std::optional<int64_t> user = CurrentUserAnswer(link)) return *user;
  if (api > kLastUserListApi) return -1;
  const std::optional<std::string> users =
      SuccessfulQuery(link, "pm list users", kUserSeconds, kUserListBytes);
  return Matches(users, kOnlyOwnerPattern) ? 0 : -1;
}

UserCheck CheckAndroidUser(TVLink& link, int64_t api, int64_t user) {
  const int64_t now = ReadAndroidUser(link, api);
  if (now < 0) return UserCheck::kUnreadable;
  return now == user ? UserCheck::kSame : UserCheck::kChanged;
}

std::set<std::string> ReadHomeComponents(TVLink& link, int64_t user, int64_t api, bool resolve) {
  const std::string body =
      std::string(resolve ? "resolve-activity --brief" : "query-activities --brief --components") +
      UserOption(user, api) + " -a android.intent.action.MAIN -c android.intent.category.HOME";
  for (const char* prefix : {"cmd package ", "pm "}) {
    const std::optional<std::string> output =
        SuccessfulQuery(link, prefix + body, kHomeSeconds, kHomeBytes);
    if (!output) continue;
    std::set<std::string> components = ComponentsInOutput(*output);
    // "No activity found" / "No activities found": the system answered and found nothing.
    if (!components.empty() || Matches(output, "(?i)No activit")) return components;
  }
  return {};
}

std::optional<std::string> ReadGuardSetting(TVLink& link, int64_t user, int64_t api,
                                            const std::string& key) {
  return SuccessfulQuery(link, "settings" + UserOption(user, api) + " get secure " + key,
                         kSettingSeconds, kSettingBytes);
}

}  // namespace zentutv
