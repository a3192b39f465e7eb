#include "install/local_apk.h"

#include "install/apk_architectures.h"
#include "install/apk_digest.h"
#include "install/read_selected_apk.h"

namespace zentutv {
namespace {

ZentuTVInstallPackage LocalPackage(const ZentuTVInstallPackage& match,
                                   std::vector<std::string> architectures, std::string digest,
                                   Bytes bytes) {
  ZentuTVInstallPackage package;
  package.edition = match.edition;
  package.version = match.version;
  package.versionCode = match.versionCode;
  package.minimumSDK = match.minimumSDK;
  package.architectures = std::move(architectures);
  package.sha256 = std::move(digest);
  package.source = kSourceLocal;
  package.localBytes = std::make_shared<const Bytes>(std::move(bytes));
  return package;
}

}  // namespace

LocalAPKInspection InspectLocalAPK(const std::string& path, const DigestLookup& lookup) {
  LocalAPKInspection result;
  std::optional<Bytes> bytes = ReadSelectedAPK(path);
  result.sha256 = InstallAPKSHA256(bytes);
  if (bytes) result.architectures = APKArchitectures(*bytes);
  if (!result.sha256 || !result.architectures) {
    result.message = kLocalAPKUnreadable;
    return result;
  }
  const std::optional<ZentuTVInstallPackage> match = lookup(*result.sha256);
  if (!match) {
    result.message = kLocalAPKUnknown;
    return result;
  }
  result.package = LocalPackage(*match, *result.architectures, *result.sha256, std::move(*bytes));
  return result;
}

}  // namespace zentutv
