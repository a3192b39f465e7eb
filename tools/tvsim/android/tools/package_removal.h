#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/tvsim/android/model.h"

namespace tvsim {

// Uninstalls `package` for `users` as Android does: the users' settings and app ops forget
// it, and when no user keeps a non-system package its APK files and allowlist entries go.
void RemovePackageForUsers(Model* model, const std::string& package, const std::vector<int>& users);

// Deletes an installed APK's directory from /data/app (never anything outside it).
void DeleteInstalledApk(const std::string& apk_path);

}  // namespace tvsim
