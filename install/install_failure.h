#pragma once

#include <string_view>

namespace zentutv {

// The message shown for what a failed "pm install" printed: the first known failure it names
// decides (storage before refusal before signature before downgrade before compatibility),
// anything else gets the general refusal. Pure; any thread.
std::string_view InstallFailure(std::string_view output);

}  // namespace zentutv
