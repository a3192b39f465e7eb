#pragma once

#include <string>
#include <string_view>

namespace zentutv {

// The version with ".0" appended when it has exactly two dot-separated parts, so 1.4 and 1.4.0
// compare equal; otherwise unchanged. Pure; any thread.
std::string ComparableIOSVersion(std::string_view version);

// Numeric string comparison: runs of ASCII digits compare by their value, every other byte by
// itself; a text that runs out first is the smaller. Negative, zero or positive. Pure.
int CompareNumericText(std::string_view a, std::string_view b);

// True when `candidate` is strictly newer than `current`, both taken through
// ComparableIOSVersion first. Pure; any thread.
bool IsNewerIOSVersion(std::string_view candidate, std::string_view current);

}  // namespace zentutv
