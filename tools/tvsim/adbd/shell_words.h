#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tvsim {

// Splits a command line into words the way a POSIX shell would for the plain lines ADB hosts
// write: blanks between words, '...' taken literally, a backslash escaping the next
// character. None when the line holds anything a shell would do more with (double quotes,
// "$", redirections, separators, globs) or an unclosed quote: such a line is no simple word
// list and only a real shell can say what it means.
std::optional<std::vector<std::string>> SplitShellWords(std::string_view line);

// The word quoted for a shell: in single quotes, a quote inside written as '\''.
std::string QuoteShellWord(std::string_view word);

}  // namespace tvsim
