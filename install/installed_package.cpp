#include "install/installed_package.h"

#include <cctype>
#include <charconv>
#include <string_view>
#include <vector>

#include "adb/remote_digest.h"
#include "adb/shell_query.h"
#include "platform/matches.h"
#include "platform/trim.h"
#include "tv/editions.h"

namespace zentutv {
namespace {

constexpr int kListSeconds = 6;
constexpr size_t kListBytes = 8192;
constexpr int kDumpSeconds = 8;
constexpr size_t kDumpBytes = 131072;
constexpr int kPathSeconds = 6;
constexpr size_t kPathBytes = 2048;
constexpr size_t kMaxPathLength = 512;

constexpr char kListPattern[] = "\\A(?:package:[A-Za-z0-9._]+\\s*)*\\z";
constexpr char kVersionCodePattern[] = "(?m)^[\\t ]*versionCode=([0-9]{1,10})\\b";
constexpr char kPathPrefix[] = "package:";

// `text` with every ASCII character but letters, digits and "_" escaped, so it matches only
// itself inside an ICU pattern.
std::string EscapedForPattern(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80 && !std::isalnum(byte) && c != '_') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// Whether the package list names `package` itself on a line of its own; a longer name that
// starts the same does not count.
bool ListNames(std::string_view list, const std::string& package) {
  const std::string wanted = kPathPrefix + package;
  while (!list.empty()) {
    const size_t end = list.find('\n');
    if (TrimBlanks(list.substr(0, end)) == wanted) return true;
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return false;
}

// The one version code the dump reports; none when it reports none or several (an updated
// system app has two).
std::optional<int64_t> DumpedVersionCode(const std::optional<std::string>& dump) {
  const std::vector<std::string> codes = MatchedGroups(dump, kVersionCodePattern);
  if (codes.size() != 1) return std::nullopt;
  int64_t code = 0;
  std::from_chars(codes[0].data(), codes[0].data() + codes[0].size(), code);  // 1-10 digits
  return code;
}

}  // namespace

int64_t InstallSnapshot(TVLink& link, int64_t user, int64_t api, const std::string& package,
                        std::optional<std::string>* digest) {
  digest->reset();
  const std::optional<std::string> list = SuccessfulQuery(
      link, "pm list packages" + UserOption(user, api) + " " + package, kListSeconds, kListBytes);
  if (!Matches(list, kListPattern)) return -1;
  if (!ListNames(*list, package)) return 0;
  const std::optional<int64_t> code = DumpedVersionCode(
      SuccessfulQuery(link, "dumpsys package " + package, kDumpSeconds, kDumpBytes));
  if (!code) return -1;
  if (*code > 0) {
    if (std::optional<std::string> path = InstallPath(link, user, api, package)) {
      *digest = InstallDigest(link, *path);
    }
  }
  return *code;
}

std::optional<std::string> InstallPath(TVLink& link, int64_t user, int64_t api,
                                       const std::string& package) {
  std::optional<std::string> out = SuccessfulQuery(
      link, "pm path" + UserOption(user, api) + " " + package, kPathSeconds, kPathBytes);
  // Old TVs may not know "--user" for "pm path"; the owner's path is the same without it.
  if (!out && user == 0) {
    out = SuccessfulQuery(link, "pm path " + package, kPathSeconds, kPathBytes);
  }
  if (!out || !out->starts_with(kPathPrefix)) return std::nullopt;
  const std::string rest = out->substr(sizeof(kPathPrefix) - 1);
  const std::string pattern =
      "\\A/(?:data|mnt/expand/[0-9A-Fa-f-]{36})/app/(?:~~[A-Za-z0-9_+=-]{1,128}/)?" +
      EscapedForPattern(package) + "-[A-Za-z0-9_+=-]{1,128}(?:/base)?\\.apk\\z";
  if (rest.size() > kMaxPathLength || !Matches(rest, pattern)) return std::nullopt;
  return rest;
}

}  // namespace zentutv
