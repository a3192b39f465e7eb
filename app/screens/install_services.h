#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "adb/host_stores.h"
#include "install/read_install_catalog.h"
#include "install/read_local_apk.h"
#include "install/run_install.h"
#include "tv/desktop_action.h"
#include "tv/guard_permission_run.h"
#include "tv/read_desktop_state.h"

class QWidget;

namespace zentutv {

// The document picker: shows a file chooser over `over` without blocking the main loop and
// calls `picked` once with the chosen file's path, or none when the user cancelled.
using PickedDocument = std::function<void(std::optional<std::string> path)>;
using DocumentPicker = std::function<void(QWidget* over, PickedDocument picked)>;

// The core's entry points the install screens use, passed in so that tests script them.
// Every completion arrives on the main queue. Main thread only.
struct InstallServices {
  std::function<void(InstallCatalogCompletion)> ZentuTVReadInstallCatalog;
  std::function<void(const std::string& path, LocalAPKCompletion)> ZentuTVReadLocalAPK;
  std::function<void(const std::string& host, int64_t port, ZentuTVInstallPackage package,
                     bool allow_edition_change, Progress progress, InstallCompletion completion)>
      ZentuTVInstallCatalogPackage;
  std::function<void(const std::string& host, int64_t port, ZentuTVInstallPackage package,
                     bool allow_edition_change, Progress progress, InstallCompletion completion)>
      ZentuTVInstallLocalAPK;
  std::function<void(const std::string& host, int64_t port, ZentuTVDesktopAction action,
                     ZentuTVEdition edition, Progress progress, DesktopActionCompletion completion)>
      ZentuTVPerformDesktopAction;
  std::function<void(const std::string& host, int64_t port, Progress progress,
                     DesktopStateCompletion completion)>
      ZentuTVReadDesktopState;
  std::function<void(const std::string& host, int64_t port, ZentuTVEdition edition,
                     ZentuTVGuardAction action, Progress progress,
                     GuardPermissionBatchCompletion completion)>
      ZentuTVRunGuardPermissionBatch;
  DocumentPicker pickDocument;
};

// The real core and the desktop's file chooser.
InstallServices SystemInstallServices();

}  // namespace zentutv
