#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "adb/host_stores.h"
#include "install/install_package.h"

namespace zentutv {

// One accepted install request.
struct InstallRequest {
  std::string host;
  int64_t port = 0;
  std::optional<ZentuTVInstallPackage> package;  // none: the newest release of `edition`
  int64_t edition = -1;
  bool allowEditionChange = false;
  HostStores stores = UserStores();
};

struct InstallOutcome {
  bool ok = false;
  std::optional<std::string> message;
};

// The whole install: verified bytes, the link, the TV's checks, the decision, the upload, pm
// and the proof. Every path that made a temporary file on the TV removes it; the link is
// closed before this returns. Blocks for minutes at most: runs on the install's own worker,
// and `progress` is called there.
InstallOutcome InstallOnWorker(const InstallRequest& request, const Progress& progress);

}  // namespace zentutv
