#include "install/download_apk.h"

#include "install/apk_architectures.h"
#include "install/apk_digest.h"
#include "install/fetch.h"
#include "install/release_hosts.h"

namespace zentutv {
namespace {

std::optional<Bytes> DownloadMatching(const ZentuTVInstallPackage& package,
                                      const std::function<void(const std::string&)>& progress) {
  for (const std::string& url : package.downloadURLs) {
    progress(url.starts_with(kReleasePrefix) ? kDownloadingFromGitHub : kDownloadingFromWebsite);
    std::optional<Bytes> data = Fetch(url, kAPKByteLimit);
    if (InstallAPKSHA256(data) == package.sha256) return data;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Bytes> VerifiedPackageBytes(const ZentuTVInstallPackage& package,
                                          const std::function<void(const std::string&)>& progress) {
  std::optional<Bytes> bytes =
      package.localBytes ? package.localBytes : DownloadMatching(package, progress);
  // Local bytes are checked again too: only the published file passes.
  if (!bytes || InstallAPKSHA256(bytes) != package.sha256 || !APKArchitectures(*bytes) ||
      package.edition < 0 || package.edition > 2) {
    return std::nullopt;
  }
  return bytes;
}

}  // namespace zentutv
