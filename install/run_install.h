#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "adb/host_stores.h"
#include "install/install_package.h"

namespace zentutv {

using InstallCompletion = std::function<void(bool ok, const std::string& message)>;

// Installs one official ZentuTV APK on the TV at host:port. Returns at once and never calls
// back from inside the call. The address (and a package, or an edition 0 to 2) is checked
// first, without touching the busy flag; then a run is refused while any TV operation is
// active, else the flag is set for the run. Progress texts arrive on the main queue in order,
// all before the completion, which is called exactly once on the main queue just after the
// flag was cleared. Without a completion nothing happens at all. `package` none means the
// newest published release of `edition`. Callable from any thread.
void RunInstall(const std::string& host, int64_t port, std::optional<ZentuTVInstallPackage> package,
                int64_t edition, bool allowEditionChange, Progress progress,
                InstallCompletion completion, HostStores stores = UserStores());

// A record from the catalogs, fetched from its URLs.
void ZentuTVInstallCatalogPackage(const std::string& host, int64_t port,
                                  ZentuTVInstallPackage package, bool allowEditionChange,
                                  Progress progress, InstallCompletion completion);

// A record read from a picked file, carrying its bytes.
void ZentuTVInstallLocalAPK(const std::string& host, int64_t port, ZentuTVInstallPackage package,
                            bool allowEditionChange, Progress progress,
                            InstallCompletion completion);

// The newest published package of `edition`, read from the live catalogs; never an edition
// change.
void ZentuTVInstallRelease(const std::string& host, int64_t port, int64_t edition,
                           Progress progress, InstallCompletion completion);

}  // namespace zentutv
