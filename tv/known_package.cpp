#include "tv/known_package.h"

#include "adb/remote_digest.h"
#include "install/installed_package.h"
#include "tv/editions.h"

namespace zentutv {

std::optional<ZentuTVInstallPackage> KnownInstalledPackage(TVLink& link, int64_t user, int64_t api,
                                                           const std::string& package) {
  std::optional<std::string> path = InstallPath(link, user, api, package);
  if (!path) return std::nullopt;
  std::optional<ZentuTVInstallPackage> record =
      FindInstallDigest(ReadGuardAPKDigest(link, *path), PinnedInstallPackages());
  if (!record || EditionPackage(record->edition) != package) return std::nullopt;
  return record;
}

}  // namespace zentutv
