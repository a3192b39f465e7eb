#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentutv {

// True when an ICU regular-expression search for `pattern` finds a match anywhere in `text`.
// No flags besides those written inline in the pattern; an absent text or an invalid pattern
// never matches. Pure; safe from any thread.
bool Matches(const std::optional<std::string>& text, std::string_view pattern);

// The text of capture group 1 of every match of `pattern` in `text`, in order ("" for a match
// where the group took no part); empty for an absent text or an invalid pattern. Pure; any
// thread.
std::vector<std::string> MatchedGroups(const std::optional<std::string>& text,
                                       std::string_view pattern);

// The text of the first match of `pattern` in `text`; none for no match, an absent text or an
// invalid pattern. Pure; any thread.
std::optional<std::string> FirstMatch(const std::optional<std::string>& text,
                                      std::string_view pattern);

}  // namespace zentutv
