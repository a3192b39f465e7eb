#include "platform/matches.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>

namespace zentutv {
namespace {

// Compiled patterns, per thread: the callers use a few dozen fixed patterns over and over.
const icu::RegexPattern* CompiledPattern(std::string_view pattern) {
  // Being thread-local, the cache needs no lock. Entries are never evicted, so each distinct
  // pattern stays until its thread ends. std::less<> allows lookup by string_view without building
  // a string.
  thread_local std::map<std::string, std::unique_ptr<icu::RegexPattern>, std::less<>> cache;
  auto it = cache.find(pattern);
  if (it != cache.end()) return it->second.get();
  UErrorCode status = U_ZERO_ERROR;
  UParseError parse_error;
  std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
      icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), pattern.size())), 0,
      parse_error, status));
  // A pattern that fails to compile is cached as null, so it is not compiled again on this thread.
  if (U_FAILURE(status)) compiled.reset();
  return cache.emplace(std::string(pattern), std::move(compiled)).first->second.get();
}

}  // namespace

bool Matches(const std::optional<std::string>& text, std::string_view pattern) {
  if (!text) return false;
  const icu::RegexPattern* compiled = CompiledPattern(pattern);
  if (compiled == nullptr) return false;
  UErrorCode status = U_ZERO_ERROR;
  // The matcher refers to this string without copying it, so the string must outlive the matcher.
  icu::UnicodeString subject = icu::UnicodeString::fromUTF8(*text);
  std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(subject, status));
  if (U_FAILURE(status) || !matcher) return false;
  bool found = matcher->find(status);
  return U_SUCCESS(status) && found;
}

std::vector<std::string> MatchedGroups(const std::optional<std::string>& text,
                                       std::string_view pattern) {
  std::vector<std::string> groups;
  const icu::RegexPattern* compiled = text ? CompiledPattern(pattern) : nullptr;
  if (compiled == nullptr) return groups;
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString subject = icu::UnicodeString::fromUTF8(*text);
  std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(subject, status));
  // Without a capture group, asking for group 1 would be an index error.
  if (U_FAILURE(status) || !matcher || matcher->groupCount() < 1) return groups;
  // For example, "a(\d)" over "a1 b a2" gives "1", then "2".
  while (matcher->find(status) && U_SUCCESS(status)) {
    std::string group;
    matcher->group(1, status).toUTF8String(group);
    if (U_FAILURE(status)) return {};
    groups.push_back(std::move(group));
  }
  return groups;
}

std::optional<std::string> FirstMatch(const std::optional<std::string>& text,
                                      std::string_view pattern) {
  const icu::RegexPattern* compiled = text ? CompiledPattern(pattern) : nullptr;
  if (compiled == nullptr) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString subject = icu::UnicodeString::fromUTF8(*text);
  std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(subject, status));
  if (U_FAILURE(status) || !matcher || !matcher->find(status) || U_FAILURE(status)) {
    return std::nullopt;
  }
  std::string match;
  matcher->group(status).toUTF8String(match);
  if (U_FAILURE(status)) return std::nullopt;
  return match;
}

}  // namespace zentutv
