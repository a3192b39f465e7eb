#pragma once

#include <string_view>

namespace zentutv {

// `text` without leading and trailing blanks (space, tab, CR, LF, VT, FF), as TV output
// is compared. Pure; any thread.
inline std::string_view TrimBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n\v\f";
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

}  // namespace zentutv
