#pragma once

#include <filesystem>
#include <string_view>

namespace zentutv {

// $XDG_CONFIG_HOME/zentutv, defaulting to ~/.config/zentutv.
std::filesystem::path UserConfigDir();
// $XDG_DATA_HOME/zentutv, defaulting to ~/.local/share/zentutv.
std::filesystem::path UserDataDir();

// Writes `contents` to `file` by way of a temporary file in the same folder, fsync and
// rename, so readers see the old or the new contents and never a mix. Creates the folder
// (with `dir_mode`) if needed; the file gets `file_mode`.
bool ReplaceFileAtomically(const std::filesystem::path& file, std::string_view contents,
                           unsigned file_mode, unsigned dir_mode);

}  // namespace zentutv
