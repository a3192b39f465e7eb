#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tvsim {

// The key of the TV's settings link: 16 characters a-z0-9, kept in `state_dir`/settings_key so
// the link stays the same across runs. Made on first use; none with `error` when the file
// cannot be read or written, or holds something that is not a key.
std::optional<std::string> LoadOrCreateSettingsKey(const std::filesystem::path& state_dir,
                                                   std::string* error);

}  // namespace tvsim
