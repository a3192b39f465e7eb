#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zentutv {

// Whether `path` may be put between single quotes in a shell command: absolute, and free of
// quotes, line breaks and NUL, any of which would change the command. Pure; any thread.
bool QuotablePath(std::string_view path);

// The digest in a digest tool's output for `path`: one line of 64 hex digits, blanks or tabs,
// an optional "*", then exactly `path`. The digits in lower case, or none. Pure; any thread.
std::optional<std::string> DigestFromToolLine(const std::optional<std::string>& output,
                                              std::string_view path);

}  // namespace zentutv
