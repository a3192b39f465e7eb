#pragma once

#include <functional>
#include <optional>
#include <string>

#include "install/install_package.h"
#include "install/local_apk.h"

namespace zentutv {

// The published record for a digest: the built-in releases first and, only when they do not
// know it, the live catalogs (their message is not used). Blocks while reading the catalogs:
// a worker thread.
std::optional<ZentuTVInstallPackage> FindPublishedOrLive(const std::string& digest);

using LocalAPKCompletion =
    std::function<void(std::optional<ZentuTVInstallPackage>, std::optional<std::string> message)>;

// Reads the picked file at `path` on a worker, matches its digest as FindPublishedOrLive does
// and calls `completion` once on the main queue, never inside this call: the record ("本地
// APK", carrying the bytes) or the message. Called on the main queue.
void ZentuTVReadLocalAPK(const std::string& path, LocalAPKCompletion completion);

}  // namespace zentutv
