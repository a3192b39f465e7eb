#include "app/screens/install_services.h"

#include "app/screens/document_picker.h"

namespace zentutv {

InstallServices SystemInstallServices() {
  InstallServices services;
  services.ZentuTVReadInstallCatalog = [](InstallCatalogCompletion completion) {
    ZentuTVReadInstallCatalog(std::move(completion));
  };
  services.ZentuTVReadLocalAPK = [](const std::string& path, LocalAPKCompletion completion) {
    ZentuTVReadLocalAPK(path, std::move(completion));
  };
  services.ZentuTVInstallCatalogPackage = [](const std::string& host, int64_t port,
                                             ZentuTVInstallPackage package, bool allow,
                                             Progress progress, InstallCompletion completion) {
    ZentuTVInstallCatalogPackage(host, port, std::move(package), allow, std::move(progress),
                                 std::move(completion));
  };
  services.ZentuTVInstallLocalAPK = [](const std::string& host, int64_t port,
                                       ZentuTVInstallPackage package, bool allow, Progress progress,
                                       InstallCompletion completion) {
    ZentuTVInstallLocalAPK(host, port, std::move(package), allow, std::move(progress),
                           std::move(completion));
  };
  services.ZentuTVPerformDesktopAction = [](const std::string& host, int64_t port,
                                            ZentuTVDesktopAction action, ZentuTVEdition edition,
                                            Progress progress, DesktopActionCompletion completion) {
    ZentuTVPerformDesktopAction(host, port, action, edition, std::move(progress),
                                std::move(completion));
  };
  services.ZentuTVReadDesktopState = [](const std::string& host, int64_t port, Progress progress,
                                        DesktopStateCompletion completion) {
    ZentuTVReadDesktopState(host, port, std::move(progress), std::move(completion));
  };
  services.ZentuTVRunGuardPermissionBatch =
      [](const std::string& host, int64_t port, ZentuTVEdition edition, ZentuTVGuardAction action,
         Progress progress, GuardPermissionBatchCompletion completion) {
        ZentuTVRunGuardPermissionBatch(host, port, edition, action, std::move(progress),
                                       std::move(completion));
      };
  services.pickDocument = PickDocument;
  return services;
}

}  // namespace zentutv
