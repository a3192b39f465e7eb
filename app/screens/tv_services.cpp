#include "app/screens/tv_services.h"

#include "app/kit/browser.h"
#include "app/screens/install_options_screen.h"
#include "app/screens/install_services.h"

namespace zentutv {

TVServices SystemTVServices(HostStores stores) {
  TVServices services;
  services.readDesktopState = [stores](const std::string& host, int64_t port, Progress progress,
                                       DesktopStateCompletion completion) {
    ZentuTVReadDesktopState(host, port, std::move(progress), std::move(completion), stores);
  };
  services.performDesktopAction = [stores](const std::string& host, int64_t port,
                                           ZentuTVDesktopAction action, ZentuTVEdition edition,
                                           Progress progress, DesktopActionCompletion completion) {
    ZentuTVPerformDesktopAction(host, port, action, edition, std::move(progress),
                                std::move(completion), stores);
  };
  services.runGuardPermissionBatch = [stores](const std::string& host, int64_t port,
                                              ZentuTVEdition edition, ZentuTVGuardAction action,
                                              Progress progress,
                                              GuardPermissionBatchCompletion completion) {
    ZentuTVRunGuardPermissionBatch(host, port, edition, action, std::move(progress),
                                   std::move(completion), stores);
  };
  services.openGuardPermissionSettings =
      [stores](const std::string& host, int64_t port, ZentuTVEdition edition,
               ZentuTVGuardPermission permission, Progress progress,
               GuardSettingsCompletion completion) {
        ZentuTVOpenGuardPermissionSettings(host, port, edition, permission, std::move(progress),
                                           std::move(completion), stores);
      };
  services.recoverDesktop = [stores](const std::string& host, int64_t port, ZentuTVEdition edition,
                                     const RecoveryShownState& shown, bool uninstall,
                                     Progress progress, RecoverCompletion completion) {
    ZentuTVRecoverDesktop(host, port, edition, shown, uninstall, std::move(progress),
                          std::move(completion), stores);
  };
  services.store = stores.store;
  services.browser = [](const QUrl& url) { return OpenInBrowser(url); };
  // The install screens reach the core through their own services, on the user's stores.
  services.makeInstallOptions = [](const TVServices&, const std::string& host, int64_t port,
                                   const ZentuTVDesktopState& state) -> QWidget* {
    return new ZentuInstallOptions(host, port, state, SystemInstallServices());
  };
  return services;
}

}  // namespace zentutv
