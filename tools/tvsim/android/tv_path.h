#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tvsim {

// The host path of an absolute TV path under `root`, resolved as the kernel would inside a
// chroot: ".." at the top stays at the top, and symbolic links are followed with absolute
// targets starting again at `root`. None for a relative path or a loop of links.
std::optional<std::filesystem::path> ResolveInRoot(const std::filesystem::path& root,
                                                   const std::string& tv_path);

}  // namespace tvsim
