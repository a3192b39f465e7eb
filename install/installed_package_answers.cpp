#include "install/installed_package_answers.h"

#include <cctype>
#include <charconv>
#include <string_view>
#include <vector>

#include "platform/matches.h"
#include "platform/trim.h"

namespace zentutv {
namespace {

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

}  // namespace

std::optional<bool> PackageListNames(const std::optional<std::string>& list,
                                     const std::string& package) {
  if (!Matches(list, kListPattern)) return std::nullopt;
  const std::string wanted = kPathPrefix + package;
  std::string_view rest = *list;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    if (TrimBlanks(rest.substr(0, end)) == wanted) return true;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return false;
}

std::optional<int64_t> DumpedVersionCode(const std::optional<std::string>& dump) {
  const std::vector<std::string> codes = MatchedGroups(dump, kVersionCodePattern);
  if (codes.size() != 1) return std::nullopt;
  int64_t code = 0;
  std::from_chars(codes[0].data(), codes[0].data() + codes[0].size(), code);  // 1-10 digits
  return code;
}

std::optional<std::string> InstalledAPKPath(const std::optional<std::string>& answer,
                                            const std::string& package) {
  if (!answer || !answer->starts_with(kPathPrefix)) return std::nullopt;
  const std::string rest = answer->substr(sizeof(kPathPrefix) - 1);
  const std::string pattern =
      "\\A/(?:data|mnt/expand/[0-9A-Fa-f-]{36})/app/(?:~~[A-Za-z0-9_+=-]{1,128}/)?" +
      EscapedForPattern(package) + "-[A-Za-z0-9_+=-]{1,128}(?:/base)?\\.apk\\z";
  if (rest.size() > kMaxPathLength || !Matches(rest, pattern)) return std::nullopt;
  return rest;
}

}  // namespace zentutv
