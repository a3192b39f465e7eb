#include "install/install_decision.h"

#include "install/install_messages.h"

namespace zentutv {
namespace {

constexpr int64_t kLiteEdition = 2;

InstallDecision Refuse(const char* message) {
  return {InstallDecision::Action::kRefuse, false, message};
}

InstallDecision Upload(bool edition_change) {
  return {InstallDecision::Action::kUpload, edition_change, {}};
}

// The installed file is a known release with the version code the TV reports.
InstallDecision DecideAgainst(const ZentuTVInstallPackage& package,
                              const ZentuTVInstallPackage& installed, int64_t installed_code,
                              bool allow_edition_change, const std::function<bool()>& can_change) {
  if (installed.edition == package.edition) {
    return package.versionCode != installed_code ? Upload(false) : Refuse(kInstallSameBuild);
  }
  if (installed.edition == kLiteEdition || package.edition == kLiteEdition ||
      !allow_edition_change) {
    return Refuse(kInstallOtherEdition);
  }
  return can_change() ? Upload(true) : Refuse(kInstallUnsafeSwap);
}

}  // namespace

InstallDecision DecideInstall(const ZentuTVInstallPackage& package, int64_t installed_code,
                              const std::optional<std::string>& installed_digest,
                              bool allow_edition_change, const InstalledLookup& lookup,
                              const std::function<bool()>& can_change) {
  if (installed_code == 0) return Upload(false);
  if (installed_digest == package.sha256 && installed_code == package.versionCode) {
    return {InstallDecision::Action::kAlreadyInstalled, false, kInstallIdentical};
  }
  if (package.versionCode < installed_code) return Refuse(kInstallNewerOnTV);
  std::optional<ZentuTVInstallPackage> installed =
      installed_digest ? lookup(*installed_digest) : std::nullopt;
  if (!installed || installed->versionCode != installed_code) return Refuse(kInstallUnidentified);
  return DecideAgainst(package, *installed, installed_code, allow_edition_change, can_change);
}

}  // namespace zentutv
