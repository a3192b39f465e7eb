#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tvsim {

// The GUID the TV names itself by when pairing and announcing its wireless ports, in
// Android's form "adb-SERIAL-" and six random letters or digits, kept in the state directory
// so a TV keeps it across restarts. None with `error`.
std::optional<std::string> LoadOrCreateDeviceGuid(const std::filesystem::path& state_dir,
                                                  const std::string& serial, std::string* error);

}  // namespace tvsim
