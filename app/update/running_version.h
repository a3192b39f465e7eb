#pragma once

#include <string_view>

namespace zentutv {

// The version of this build, the one the project declares in CMake; what the update check
// compares the published releases against. Any thread.
std::string_view RunningAssistantVersion();

}  // namespace zentutv
