#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tvsim {

// The GUID the TV names itself by when pairing ("adb-" and 16 hex digits), kept in the
// state directory so a TV keeps it across restarts. None with `error`.
std::optional<std::string> LoadOrCreateDeviceGuid(const std::filesystem::path& state_dir,
                                                  std::string* error);

}  // namespace tvsim
