#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "install/install_package.h"

namespace zentutv {

// What to do with a package given what the TV has installed under its package name.
struct InstallDecision {
  enum class Action { kUpload, kAlreadyInstalled, kRefuse };
  Action action = Action::kRefuse;
  bool editionChange = false;  // with kUpload: a standard/guard swap, re-checked after upload
  std::string message;         // with kAlreadyInstalled and kRefuse
};

// Finds the published record of an installed file's digest, or none.
using InstalledLookup = std::function<std::optional<ZentuTVInstallPackage>(const std::string&)>;

// Never over a newer or unidentifiable package; a swap between standard and guard only when
// allowed and `can_change` says the TV is safe; lite never swaps. `lookup` and `can_change`
// are asked only when the decision needs them. Runs on the install's worker.
InstallDecision DecideInstall(const ZentuTVInstallPackage& package, int64_t installed_code,
                              const std::optional<std::string>& installed_digest,
                              bool allow_edition_change, const InstalledLookup& lookup,
                              const std::function<bool()>& can_change);

}  // namespace zentutv
