#pragma once

// The TV's filesystem under its root: directories, placeholders that the shell's namespace
// binds the host's /dev/null, /dev/zero and /dev/urandom onto, /proc/meminfo, and
// /system/bin with mksh as sh, busybox applets and the simulated tools linked in for the
// model's API level.

#include <filesystem>
#include <string>

#include "tools/tvsim/android/model.h"

namespace tvsim {

// The device files bound into every shell's root.
inline constexpr const char* kBoundDevices[] = {"dev/null", "dev/zero", "dev/urandom"};

// Creates or refreshes the layout; safe to run again on an existing root.
bool PrepareRoot(const std::filesystem::path& root, const Model& model, std::string* error);

}  // namespace tvsim
