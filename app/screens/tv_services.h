#pragma once

// What the install-side screens reach beyond themselves: the core's public entry points for
// one TV, the key-value store, the browser and the factories of screens another issue owns.
// One value, built once by the shell or the screen registry and copied into every screen it
// pushes; tests replace any member with a scripted one. Main thread only: every member is
// called on the main thread, and each entry point delivers progress and its completion there.

#include <QUrl>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "adb/host_stores.h"
#include "adb/pair_wireless.h"
#include "app/screens/document_picker.h"
#include "app/update/update_outcome.h"
#include "install/read_install_catalog.h"
#include "install/read_local_apk.h"
#include "install/run_install.h"
#include "platform/bytes.h"
#include "tv/desktop_action.h"
#include "tv/desktop_state.h"
#include "tv/discovery.h"
#include "tv/guard_permission_run.h"
#include "tv/guard_permission_settings.h"
#include "tv/read_desktop_state.h"
#include "tv/recover_desktop.h"

class QWidget;

namespace zentutv {

class KeyValueStore;

struct TVServices {
  // ZentuTVReadDesktopState.
  std::function<void(const std::string& host, int64_t port, Progress progress,
                     DesktopStateCompletion completion)>
      readDesktopState;
  // ZentuTVPerformDesktopAction.
  std::function<void(const std::string& host, int64_t port, ZentuTVDesktopAction action,
                     ZentuTVEdition edition, Progress progress, DesktopActionCompletion completion)>
      performDesktopAction;
  // ZentuTVRunGuardPermissionBatch.
  std::function<void(const std::string& host, int64_t port, ZentuTVEdition edition,
                     ZentuTVGuardAction action, Progress progress,
                     GuardPermissionBatchCompletion completion)>
      runGuardPermissionBatch;
  // ZentuTVOpenGuardPermissionSettings.
  std::function<void(const std::string& host, int64_t port, ZentuTVEdition edition,
                     ZentuTVGuardPermission permission, Progress progress,
                     GuardSettingsCompletion completion)>
      openGuardPermissionSettings;
  // ZentuTVRecoverDesktop.
  std::function<void(const std::string& host, int64_t port, ZentuTVEdition edition,
                     const RecoveryShownState& shown, bool uninstall, Progress progress,
                     RecoverCompletion completion)>
      recoverDesktop;

  // The install screens (options and progress) use readDesktopState, performDesktopAction and
  // runGuardPermissionBatch above, and these:
  // ZentuTVReadInstallCatalog.
  std::function<void(InstallCatalogCompletion completion)> readInstallCatalog;
  // ZentuTVReadLocalAPK.
  std::function<void(const std::string& path, LocalAPKCompletion completion)> readLocalAPK;
  // ZentuTVInstallCatalogPackage.
  std::function<void(const std::string& host, int64_t port, ZentuTVInstallPackage package,
                     bool allow_edition_change, Progress progress, InstallCompletion completion)>
      installCatalogPackage;
  // ZentuTVInstallLocalAPK.
  std::function<void(const std::string& host, int64_t port, ZentuTVInstallPackage package,
                     bool allow_edition_change, Progress progress, InstallCompletion completion)>
      installLocalAPK;
  // The document picker (PickDocument).
  DocumentPicker pickDocument;

  // The key-value store ("lastInstalledTV.*"); null remembers nothing (the registry's sample).
  KeyValueStore* store = nullptr;
  // Opens a page in the system browser; false when the desktop could not hand it over.
  std::function<bool(const QUrl& url)> browser;

  // The install options screen for a TV and the state the desktop options screen holds; empty
  // or returning nullptr pushes nothing. Called with the services the caller holds.
  std::function<QWidget*(const TVServices& services, const std::string& host, int64_t port,
                         const ZentuTVDesktopState& state)>
      makeInstallOptions;

  // Reaching a TV: the install home's search, the address form's pairing, the update screen.
  // A fresh discovery for one screen (the real one browses through avahi-daemon), and how long
  // one search runs.
  std::function<std::unique_ptr<ZentuDiscovery>()> makeDiscovery;
  std::chrono::milliseconds searchLength = kSearchLength;
  // ZentuTVPairWireless.
  std::function<void(const std::string& host, int64_t port, SecretBytes code, Progress progress,
                     PairCompletion completion)>
      pairWireless;
  // CheckAssistantUpdates against `runningVersion`, the version the update screen shows.
  std::function<void(std::function<void(AssistantUpdateResult)> completion)> checkAssistantUpdates;
  std::string runningVersion;
};

// The real core over `stores` (the user's keychain and key-value store by default), the
// system browser, and the install options screen over the real core.
TVServices SystemTVServices(HostStores stores = UserStores());

}  // namespace zentutv
