#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "adb/link.h"
#include "install/install_package.h"

namespace zentutv {

// The built-in published release that the APK installed for `user` as `package` is, told by
// the digest the TV's own tool computes; none when there is no single base APK, no digest tool
// answers, the digest matches no built-in release, or the release belongs to another package.
// Never pulls the APK and never consults downloaded catalogs. Runs on the link's worker.
std::optional<ZentuTVInstallPackage> KnownInstalledPackage(TVLink& link, int64_t user, int64_t api,
                                                           const std::string& package);

}  // namespace zentutv
