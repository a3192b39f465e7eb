#include "app/screens/tv_services.h"

#include "app/kit/browser.h"
#include "app/screens/install_options_screen.h"
#include "app/update/running_version.h"
#include "app/update/update_check.h"
#include "tv/dnssd.h"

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
  services.readInstallCatalog = [](InstallCatalogCompletion completion) {
    ZentuTVReadInstallCatalog(std::move(completion));
  };
  services.readLocalAPK = [](const std::string& path, LocalAPKCompletion completion) {
    ZentuTVReadLocalAPK(path, std::move(completion));
  };
  // Both install roads are the one pipeline; a package record says which bytes it takes.
  const auto install = [stores](const std::string& host, int64_t port,
                                ZentuTVInstallPackage package, bool allow, Progress progress,
                                InstallCompletion completion) {
    RunInstall(host, port, std::move(package), -1, allow, std::move(progress),
               std::move(completion), stores);
  };
  services.installCatalogPackage = install;
  services.installLocalAPK = install;
  services.pickDocument = PickDocument;
  services.makeInstallOptions = [](const TVServices& caller, const std::string& host, int64_t port,
                                   const ZentuTVDesktopState& state) -> QWidget* {
    return new ZentuInstallOptions(host, port, state, caller);
  };
  services.makeDiscovery = [] { return std::make_unique<ZentuDiscovery>(MakeAvahiDNSSD()); };
  services.pairWireless = [stores](const std::string& host, int64_t port, SecretBytes code,
                                   Progress progress, PairCompletion completion) {
    ZentuTVPairWireless(host, port, std::move(code), std::move(progress), std::move(completion),
                        stores);
  };
  services.runningVersion = std::string(RunningAssistantVersion());
  services.checkAssistantUpdates =
      [running = services.runningVersion](std::function<void(AssistantUpdateResult)> completion) {
        CheckAssistantUpdates(std::move(completion), running);
      };
  return services;
}

}  // namespace zentutv
