#include "app/shell/sample_reach_core.h"

#include <QTemporaryDir>

#include "app/shell/sample_dnssd.h"
#include "app/shell/sample_tv_core.h"
#include "app/update/release_choice.h"
#include "platform/kv_store.h"
#include "platform/main_queue.h"

namespace zentutv {
namespace {

constexpr char kSampleNewerVersion[] = "1.10";

std::vector<SampleAnnouncement> SampleAnnouncements() {
  const auto port = [](int64_t value) { return static_cast<uint16_t>(value); };
  return {
      {"_adb._tcp.", "客厅电视", kSampleLivingRoomHost, 5555},
      {"_adb-tls-connect._tcp.", "客厅电视", kSampleLivingRoomHost, port(kSampleConnectPort)},
      {"_adb-tls-pairing._tcp.", "客厅电视", kSampleLivingRoomHost, port(kSamplePairPort)},
      {"_adb._tcp.", "卧室电视", kSampleBedroomHost, 5555},
  };
}

// A store in a folder of the process's own holding the recent TV; it goes with the process.
KeyValueStore* SampleStore() {
  static QTemporaryDir* folder = new QTemporaryDir;
  static KeyValueStore* store = [] {
    auto* made = new KeyValueStore(folder->filePath(QStringLiteral("settings.json")).toStdString());
    made->SetText("lastInstalledTV.host", kSampleLivingRoomHost);
    made->SetInteger("lastInstalledTV.port", kSampleConnectPort);
    made->SetText("lastInstalledTV.model", "TCL_65C845");
    return made;
  }();
  return store;
}

}  // namespace

TVServices SampleReachServices() {
  TVServices services = SampleTVServices();
  services.store = SampleStore();
  services.makeDiscovery = [] {
    return std::make_unique<ZentuDiscovery>(MakeSampleDNSSD(SampleAnnouncements()));
  };
  services.searchLength = std::chrono::milliseconds(1500);
  services.pairWireless = [](const std::string&, int64_t, SecretBytes, Progress progress,
                             PairCompletion completion) {
    PostToMain([progress = std::move(progress), completion = std::move(completion)] {
      progress("正在连接电视的无线调试配对端口…");
      completion(true, "配对成功。请返回电视的无线调试首页，连接首页显示的端口。");
    });
  };
  services.runningVersion = "1.4.2";
  services.checkAssistantUpdates = [](std::function<void(AssistantUpdateResult)> completion) {
    const std::string name =
        std::string("ZentuTV-Mobile-Assistant-iOS-") + kSampleNewerVersion + ".ipa";
    ReleaseChoice choice{
        true, ReleaseAsset{kSampleNewerVersion, std::string("https://") + kGitHubWebHost +
                                                    kReleaseDownloadPrefix + "v" +
                                                    kSampleNewerVersion + "/" + name}};
    PostToMain([completion = std::move(completion), choice] {
      completion(UpdateCheckOutcome(choice, "1.4.2"));
    });
  };
  return services;
}

}  // namespace zentutv
