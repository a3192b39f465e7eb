#include "app/shell/sample_tv_core.h"

#include "install/install_messages.h"
#include "platform/main_queue.h"
#include "tv/guard_auto_start.h"
#include "tv/guard_background.h"
#include "tv/guard_notification.h"
#include "tv/guard_recovery.h"
#include "tv/guard_session.h"

namespace zentutv {
namespace {

std::vector<ZentuTVGuardPermissionResult> SampleResults() {
  return {
      {ZentuTVGuardPermissionAccessibility, ZentuTVGuardStateOnTV, kGuardManualSystem},
      {ZentuTVGuardPermissionNotifications, ZentuTVGuardStateOn, kGuardNotificationOn},
      {ZentuTVGuardPermissionOverlay, ZentuTVGuardStatePending, kGuardManualUnproven},
      {ZentuTVGuardPermissionUsage, ZentuTVGuardStateUnverified, kGuardManualChanged},
      {ZentuTVGuardPermissionBackground, ZentuTVGuardStateOff, kGuardBatteryDeviceWide},
      {ZentuTVGuardPermissionAutoStart, ZentuTVGuardStateOnTV, kGuardAutoStartOnTV},
      {ZentuTVGuardPermissionRecovery, ZentuTVGuardStateOnTV, kGuardRecoveryGranted},
  };
}

ZentuTVInstallPackage SampleRecord(ZentuTVEdition edition, int64_t code, int64_t minimum_sdk,
                                   std::vector<std::string> abis) {
  ZentuTVInstallPackage record;
  record.edition = edition;
  record.version = "4.2.1";
  record.versionCode = code;
  record.minimumSDK = minimum_sdk;
  record.architectures = std::move(abis);
  record.source = kSourceBoth;
  record.sha256 = std::string(63, '0') + static_cast<char>('0' + edition);
  return record;
}

}  // namespace

std::vector<ZentuTVInstallPackage> SampleCatalog() {
  return {SampleRecord(ZentuTVEditionStandard, 348, 21, {"arm64-v8a", "armeabi-v7a"}),
          SampleRecord(ZentuTVEditionGuard, 348, 21, {"x86"}),
          SampleRecord(ZentuTVEditionLite, 190, 14, {"armeabi-v7a"})};
}

ZentuTVDesktopState SampleDesktopState() {
  DesktopStateFields fields;
  fields.editions = {ZentuTVEditionStandard, ZentuTVEditionLite};
  fields.homeCandidates = {ZentuTVEditionStandard, ZentuTVEditionLite};
  fields.guardCandidates = {ZentuTVEditionStandard, ZentuTVEditionLite};
  fields.guardStateKnown = false;  // the longest guard subtitle, "无障碍状态待核实"
  fields.model = "Hisense 75U8KQ Mini-LED Android TV";
  fields.androidAPI = 34;
  fields.hardwareSummary = "Android 14 · 3.8 GiB · arm64-v8a";
  fields.architectures = {"arm64-v8a", "armeabi-v7a"};
  fields.installedVersions = {{ZentuTVEditionStandard, "4.2.1"}, {ZentuTVEditionLite, "4.2.1"}};
  fields.originalHome = "com.google.android.apps.tv.launcherx/.home.HomeActivity";
  fields.deviceIdentity = "sample";
  return ScriptedDesktopState(std::move(fields));
}

TVServices SampleTVServices() {
  TVServices services;
  services.readDesktopState = [](const std::string&, int64_t, Progress,
                                 DesktopStateCompletion completion) {
    PostToMain([completion = std::move(completion)] { completion(SampleDesktopState(), {}); });
  };
  services.performDesktopAction = [](const std::string&, int64_t, ZentuTVDesktopAction,
                                     ZentuTVEdition, Progress, DesktopActionCompletion completion) {
    PostToMain([completion = std::move(completion)] { completion(false, kActionNoMessage); });
  };
  services.runGuardPermissionBatch = [](const std::string&, int64_t, ZentuTVEdition,
                                        ZentuTVGuardAction, Progress,
                                        GuardPermissionBatchCompletion completion) {
    PostToMain([completion = std::move(completion)] { completion(SampleResults(), {}); });
  };
  services.openGuardPermissionSettings = [](const std::string&, int64_t, ZentuTVEdition,
                                            ZentuTVGuardPermission, Progress,
                                            GuardSettingsCompletion completion) {
    PostToMain(
        [completion = std::move(completion)] { completion(false, kGuardSettingsNoMessage); });
  };
  services.recoverDesktop = [](const std::string&, int64_t, ZentuTVEdition,
                               const RecoveryShownState&, bool, Progress,
                               RecoverCompletion completion) {
    PostToMain([completion = std::move(completion)] { completion(false, kRecoverNoMessage); });
  };
  // The install screens: the catalog above, a picked file that is the lite record, and an
  // install that uploads in steps and is proven.
  services.readInstallCatalog = [](InstallCatalogCompletion completion) {
    PostToMain([completion = std::move(completion)] { completion(SampleCatalog(), {}); });
  };
  services.readLocalAPK = [](const std::string&, LocalAPKCompletion completion) {
    ZentuTVInstallPackage local = SampleCatalog().back();
    local.source = kSourceLocal;
    PostToMain([completion = std::move(completion), local] { completion(local, {}); });
  };
  const auto install = [](const std::string&, int64_t, ZentuTVInstallPackage package, bool,
                          Progress progress, InstallCompletion completion) {
    PostToMain([progress, completion = std::move(completion), version = package.version] {
      for (const char* text : {kInstallConnecting, "正在把 APK 传到电视 · 40%",
                               "正在把 APK 传到电视 · 100%", kInstallInstalling}) {
        if (progress) progress(text);
      }
      completion(true, "ZentuTV " + version + " 已安装到电视，已核实版本和文件。");
    });
  };
  services.installCatalogPackage = install;
  services.installLocalAPK = install;
  services.pickDocument = [](QWidget*, PickedDocument picked) {
    PostToMain(
        [picked = std::move(picked)] { picked(std::string("/sample/ZentuTV-4.2.1-lite.apk")); });
  };
  services.store = nullptr;  // remembers no sample TV
  services.browser = [](const QUrl&) { return false; };
  return services;
}

}  // namespace zentutv
