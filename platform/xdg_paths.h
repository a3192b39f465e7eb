#pragma once

#include <filesystem>
#include <string_view>

namespace zentutv {

// $XDG_CONFIG_HOME/zentutv, defaulting to ~/.config/zentutv. An unset or relative HOME falls
// back to the home folder of the user's database entry.
std::filesystem::path UserConfigDir();
// $XDG_DATA_HOME/zentutv, defaulting to ~/.local/share/zentutv.
std::filesystem::path UserDataDir();

// Creates every missing folder of `dir`; the last one gets `mode` (the ones above it the
// usual 0777 less umask). An existing folder keeps its mode. Runs on the calling thread.
bool MakeDirs(const std::filesystem::path& dir, unsigned mode);

// Writes `contents` to `file` by way of a temporary file in the same folder, fsync and
// rename, so readers see the old or the new contents and never a mix. Creates the folder
// (with `dir_mode`) if needed; the file gets `file_mode`. False when any step fails,
// including the fsync of the folder after the rename (the new contents may then be visible
// but are not known to be durable).
bool ReplaceFileAtomically(const std::filesystem::path& file, std::string_view contents,
                           unsigned file_mode, unsigned dir_mode);

}  // namespace zentutv
