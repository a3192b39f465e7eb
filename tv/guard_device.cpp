#include "tv/guard_device.h"

#include <array>

#include "adb/shell_query.h"
#include "platform/matches.h"
#include "tv/editions.h"

namespace zentutv {
namespace {

constexpr std::array<const char*, 2> kAllowlistCommands = {"cmd deviceidle whitelist",
                                                           "dumpsys deviceidle whitelist"};
constexpr int kAllowlistSeconds = 5;
constexpr size_t kAllowlistBytes = 8192;
constexpr int kUsersSeconds = 4;
constexpr size_t kUsersBytes = 4096;
constexpr char kAllowlistLine[] = "\\A(?:system|system-excidle|user),[A-Za-z0-9_.]+,[0-9]+\\z";

}  // namespace

std::optional<std::set<std::string>> ParseBatteryAllowlist(const std::string& output,
                                                           const std::string& package) {
  std::set<std::string> kinds;
  std::string_view rest = output;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) continue;
    if (!Matches(std::string(line), kAllowlistLine)) return std::nullopt;
    const size_t first = line.find(',');
    const size_t second = line.find(',', first + 1);
    if (line.substr(first + 1, second - first - 1) == package) {
      kinds.emplace(line.substr(0, first));
    }
  }
  return kinds;
}

std::optional<std::set<std::string>> ReadGuardBatteryAllowlist(ZentuTVGuardSession& session) {
  const std::string package(EditionPackage(session.edition));
  for (const char* command : kAllowlistCommands) {
    const std::optional<std::string> output =
        SuccessfulQuery(session.link, command, kAllowlistSeconds, kAllowlistBytes);
    if (!output) continue;
    if (auto kinds = ParseBatteryAllowlist(*output, package)) return kinds;
  }
  return std::nullopt;
}

bool UserListHasOnly(const std::optional<std::string>& output, int64_t user) {
  return Matches(output, "\\AUsers:[\\t ]*\\n[\\t ]*UserInfo\\{" + std::to_string(user) +
                             ":[^\\r\\n{}]*:[0-9A-Fa-f]+\\}(?:[\\t ]+running)?\\z");
}

bool GuardTVHasOnlySelectedUser(ZentuTVGuardSession& session) {
  return UserListHasOnly(SuccessfulQuery(session.link, "pm list users", kUsersSeconds, kUsersBytes),
                         session.state->androidUser());
}

}  // namespace zentutv
