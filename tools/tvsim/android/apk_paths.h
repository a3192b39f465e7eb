#pragma once

// Where Android puts an installed package's APK, by API level:
//   below 21  /data/app/PKG-1.apk
//   21 to 25  /data/app/PKG-1/base.apk
//   26 to 29  /data/app/PKG-TOKEN==/base.apk
//   30 and up /data/app/~~TOKEN==/PKG-TOKEN==/base.apk
// The tokens are URL-safe base64 of 16 bytes each, as Android makes them.

#include <array>
#include <cstdint>
#include <string>

namespace tvsim {

using PathTokens = std::array<uint8_t, 32>;

std::string InstalledApkPath(int api, const std::string& package, const PathTokens& tokens);
// What "dumpsys package" calls the code path: the directory holding base.apk and the split
// APKs, or the APK itself below API 21.
std::string ApkCodePath(const std::string& base_apk_path);
// What uninstalling deletes: the code path, with its random "~~" parent from API 30.
std::string InstalledApkDirectory(const std::string& base_apk_path);

}  // namespace tvsim
