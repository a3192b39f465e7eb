#include "install/install_package.h"

#include "install/published_release_rows.h"

namespace zentutv {

const std::vector<InstallEdition>& InstallEditions() {
  static const std::vector<InstallEdition> editions = {
      {0, "standard", "app.zentutv.launcher", 21},
      {1, "guard", "app.zentutv.launcher", 21},
      {2, "lite", "app.zentutv.launcher.lite", 14},
  };
  return editions;
}

namespace {

std::vector<ZentuTVInstallPackage> BuildPinnedPackages() {
  std::vector<ZentuTVInstallPackage> packages;
  for (const PublishedReleaseRow& row : PublishedReleaseRows()) {
    ZentuTVInstallPackage package;
    package.edition = row.edition;
    package.version = row.version;
    package.versionCode = row.versionCode;
    package.minimumSDK = row.minimumSDK;
    package.source = kSourcePublished;
    package.sha256 = row.sha256;
    packages.push_back(std::move(package));
  }
  return packages;
}

}  // namespace

// Any thread: a function-local static is initialised exactly once even when threads race to
// it, and nothing writes the list afterwards.
const std::vector<ZentuTVInstallPackage>& PinnedInstallPackages() {
  static const std::vector<ZentuTVInstallPackage> packages = BuildPinnedPackages();
  return packages;
}

std::optional<ZentuTVInstallPackage> FindInstallDigest(
    const std::optional<std::string>& digest, const std::vector<ZentuTVInstallPackage>& packages) {
  if (!digest) return {};
  for (const ZentuTVInstallPackage& package : packages) {
    if (package.sha256 == *digest) return package;
  }
  return {};
}

}  // namespace zentutv
