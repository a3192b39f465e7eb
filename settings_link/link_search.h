#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zentutv {

// Finds the one "http://" link in scanned, pasted or typed text: the text must be UTF-8 of 1 to
// 2048 UTF-16 code units and hold exactly one run of "http://" followed by characters other
// than white space, "<", ">", '"' and "'". None otherwise. Pure; safe from any thread.
std::optional<std::string> FindSingleLink(std::string_view text);

}  // namespace zentutv
