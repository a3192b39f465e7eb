#include "settings_link/link_search.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <memory>

namespace zentutv {
namespace {

constexpr int32_t kMaxUTF16Units = 2048;
// One UTF-16 unit takes at most 3 bytes of UTF-8, so longer input cannot be within the limit.
constexpr size_t kMaxUTF8Bytes = 3 * kMaxUTF16Units;

// Counts the UTF-16 units of strictly valid UTF-8; none for anything else.
std::optional<int32_t> UTF16Length(std::string_view text) {
  if (text.size() > kMaxUTF8Bytes) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
  return length;
}

// Compiled once; ICU patterns are immutable and may make matchers on any thread.
const icu::RegexPattern* LinkPattern() {
  static const std::unique_ptr<icu::RegexPattern> pattern = [] {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parse_error;
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8("http://[^\\s<>\"']+"), 0, parse_error, status));
    if (U_FAILURE(status)) compiled.reset();
    return compiled;
  }();
  return pattern.get();
}

}  // namespace

std::optional<std::string> FindSingleLink(std::string_view text) {
  std::optional<int32_t> length = UTF16Length(text);
  if (!length || *length < 1 || *length > kMaxUTF16Units) return std::nullopt;
  const icu::RegexPattern* pattern = LinkPattern();
  if (pattern == nullptr) return std::nullopt;

  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString subject = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(subject, status));
  if (U_FAILURE(status) || !matcher || !matcher->find(status) || U_FAILURE(status)) {
    return std::nullopt;
  }
  const int32_t start = matcher->start(status);
  const int32_t end = matcher->end(status);
  if (U_FAILURE(status) || matcher->find(status) || U_FAILURE(status)) return std::nullopt;

  std::string link;
  subject.tempSubStringBetween(start, end).toUTF8String(link);
  return link;
}

}  // namespace zentutv
