#pragma once

#include <nlohmann/json.hpp>

#include "install/install_package.h"

namespace zentutv {

// The JSON form of an install package every command prints: the record's property names
// (edition, version, versionCode, minimumSDK, architectures, source, sha256, downloadURLs).
// The APK bytes of a picked file are never part of it. Any thread.
nlohmann::json PackageJSON(const ZentuTVInstallPackage& package);

}  // namespace zentutv
