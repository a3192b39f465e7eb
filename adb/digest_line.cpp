/*
 * Guards paths that go into shell commands and reads back the digest a tool prints for one.
 * DigestFromToolLine first matches the whole output against a pattern, then compares the named
 * path exactly, so a digest for another file is never returned.
 */
#include "adb/digest_line.h"

#include <algorithm>
#include <cctype>

#include "platform/matches.h"

namespace zentutv {
namespace {

constexpr size_t kDigestDigits = 64;
// Anchored at both ends: a second line or a trailing line break makes the match fail. A match also
// guarantees the 64 digits that the substr calls rely on.
constexpr std::string_view kDigestLine = "\\A[0-9A-Fa-f]{64}[\\t ]+\\*?/[^\\r\\n]+\\z";

std::string_view TrimBlanksAndTabs(std::string_view text) {
  constexpr std::string_view kBlanks = " \t";
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

bool QuotablePath(std::string_view path) {
  // The explicit length 4 keeps the NUL in the set; as a plain C string it would end before it.
  return !path.empty() && path.front() == '/' &&
         path.find_first_of(std::string_view("'\n\r\0", 4)) == std::string_view::npos;
}

std::optional<std::string> DigestFromToolLine(const std::optional<std::string>& output,
                                              std::string_view path) {
  if (!Matches(output, kDigestLine)) return std::nullopt;
  std::string_view named = TrimBlanksAndTabs(std::string_view(*output).substr(kDigestDigits));
  if (!named.empty() && named.front() == '*') named.remove_prefix(1);
  if (named != path) return std::nullopt;
  std::string digest = output->substr(0, kDigestDigits);
  std::transform(digest.begin(), digest.end(), digest.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return digest;
}

}  // namespace zentutv
