#include "install/download_apk.h"

#include "install/apk_architectures.h"
#include "install/apk_digest.h"
#include "install/fetch.h"
#include "platform/release_hosts.h"

namespace zentutv {
namespace {

// The first download whose digest matches; that one pass over the body is its check.
std::shared_ptr<const Bytes> DownloadMatching(
    const ZentuTVInstallPackage& package, const std::function<void(const std::string&)>& progress) {
  for (const std::string& url : package.downloadURLs) {
    progress(url.starts_with(kReleasePrefix) ? kDownloadingFromGitHub : kDownloadingFromWebsite);
    std::optional<Bytes> data = Fetch(url, kAPKByteLimit);
    if (InstallAPKSHA256(data) == package.sha256) {
      return std::make_shared<const Bytes>(std::move(*data));
    }
  }
  return nullptr;
}

// Local bytes are checked again: a record may have been built or changed after the file was
// read, and only the published file may pass.
std::shared_ptr<const Bytes> CheckedLocalBytes(const ZentuTVInstallPackage& package) {
  if (InstallAPKSHA256(package.localBytes) != package.sha256) return nullptr;
  return package.localBytes;
}

}  // namespace

std::shared_ptr<const Bytes> VerifiedPackageBytes(
    const ZentuTVInstallPackage& package, const std::function<void(const std::string&)>& progress) {
  if (package.edition < 0 || package.edition > 2) return nullptr;
  std::shared_ptr<const Bytes> bytes =
      package.localBytes ? CheckedLocalBytes(package) : DownloadMatching(package, progress);
  if (!bytes || !APKArchitectures(*bytes)) return nullptr;
  return bytes;
}

}  // namespace zentutv
