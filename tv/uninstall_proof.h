#pragma once

// Whether the TV proved an uninstall for the current user.

#include <optional>
#include <string>
#include <string_view>

namespace zentutv {

// True only when "pm uninstall" printed exactly "Success" and the following "pm list
// packages" output is a clean list (nothing but "package:NAME" entries) without a line that is
// exactly "package:" + `package` (a longer name such as the lite package does not count).
// Pure; any thread.
bool UninstallConfirmed(const std::optional<std::string>& uninstall_output,
                        const std::optional<std::string>& list_output, std::string_view package);

}  // namespace zentutv
