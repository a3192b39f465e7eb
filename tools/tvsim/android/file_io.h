#pragma once

// Whole-file reads and atomic writes on the host or inside the TV's root.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tvsim {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);
// Writes to a sibling temporary file and renames it over `path`, so readers never see half
// a file and a running program's file can be replaced.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view data, int mode);

}  // namespace tvsim
