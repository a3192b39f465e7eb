#include "tv/guard_apk.h"

#include <algorithm>

#include "adb/remote_digest.h"
#include "install/install_package.h"
#include "install/installed_package.h"
#include "install/read_install_catalog.h"

namespace zentutv {

std::optional<std::string> InstalledGuardAPKPath(TVLink& link, const ZentuTVDesktopState& state,
                                                 ZentuTVEdition edition) {
  const std::vector<ZentuTVEdition>& editions = state.editions();
  if (std::find(editions.begin(), editions.end(), edition) == editions.end()) return std::nullopt;
  return InstallPath(link, state.androidUser(), state.androidAPI(),
                     std::string(EditionPackage(edition)));
}

bool ReleaseProvesEdition(ZentuTVEdition releaseEdition, ZentuTVEdition edition) {
  if (releaseEdition == edition) return true;
  // Standard and guard share one package; a state that could not tell them apart takes either.
  return edition == ZentuTVEditionStandardOrGuard && releaseEdition != ZentuTVEditionLite;
}

std::optional<std::string> VerifiedGuardAPKPath(TVLink& link, const ZentuTVDesktopState& state,
                                                ZentuTVEdition edition) {
  std::optional<std::string> path = InstalledGuardAPKPath(link, state, edition);
  if (!path) return std::nullopt;
  const std::optional<std::string> digest = InstallDigest(link, *path);
  if (!digest) return std::nullopt;
  std::optional<ZentuTVInstallPackage> release = FindInstallDigest(digest, PinnedInstallPackages());
  if (!release) {
    // A build newer than this program: only the live catalogs know it.
    std::string message;
    if (auto catalog = ReadInstallCatalog(&message)) release = FindInstallDigest(digest, *catalog);
  }
  if (!release || !ReleaseProvesEdition(release->edition, edition)) return std::nullopt;
  return path;
}

}  // namespace zentutv
