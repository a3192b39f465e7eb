// The two catalogs read together over HTTPS, and a picked APK matched against them.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "install/apk_digest.h"
#include "install/read_install_catalog.h"
#include "install/read_local_apk.h"
#include "platform/event_loop.h"
#include "platform/worker_queue.h"
#include "tests/install/release_site.h"
#include "tests/support/zip_archive.h"

namespace zentutv {
namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

constexpr char kWebsitePath[] = "/updates/independent.json";
constexpr char kMirrorHost[] = "raw.githubusercontent.com";
constexpr char kMirrorPath[] = "/Ostrel21/zentu-tv/main/website/updates/independent.json";

json Catalog(const std::string& version, const std::string& standard_digest,
             int64_t standard_code = 500) {
  return {{"schema", 1},
          {"distribution", "independent"},
          {"version", version},
          {"packages",
           {{"standard",
             {{"sha256", standard_digest}, {"versionCode", standard_code}, {"minSdk", 21}}}}}};
}

class LiveCatalog : public testing::Test {
 protected:
  void StartSite(std::vector<std::string> faults = {}) {
    ASSERT_TRUE(site_.Start(std::move(faults))) << "zentutv-releasesim did not start";
    InstallNetworkSetting(site_.Setting());
  }
  void TearDown() override { InstallNetworkSetting({}); }

  ReleaseSite site_;
  const std::string digest_ = std::string(64, 'e');
};

TEST_F(LiveCatalog, AStalledWebsiteLeavesTheMirrorsListWithinOneCatalogBound) {
  site_.Put("zentutv.app", kWebsitePath, Catalog("5.0", digest_).dump());
  site_.Put(kMirrorHost, kMirrorPath, Catalog("5.0", digest_).dump());
  StartSite({"--stall", std::string("zentutv.app") + kWebsitePath + "=60000"});
  std::string message;
  const Clock::time_point start = Clock::now();
  const auto packages = ReadInstallCatalog(&message);
  const auto took = Clock::now() - start;
  ASSERT_TRUE(packages.has_value()) << message;
  ASSERT_EQ(packages->size(), 1u);
  EXPECT_EQ(packages->front().source, "GitHub");
  // one catalog bound (14 s) with seconds to spare; the stall alone would last 60 s
  EXPECT_LE(took, std::chrono::seconds(20)) << "both catalogs are read at once";
}

TEST_F(LiveCatalog, EqualCatalogsMergeAndDisagreeingOnesGiveTheMessage) {
  site_.Put("zentutv.app", kWebsitePath, Catalog("5.0", digest_).dump());
  site_.Put(kMirrorHost, kMirrorPath, Catalog("5.0", digest_).dump());
  StartSite();
  std::string message;
  auto packages = ReadInstallCatalog(&message);
  ASSERT_TRUE(packages.has_value()) << message;
  EXPECT_EQ(packages->front().source, "官网 / GitHub");
  EXPECT_EQ(site_.Requests().size(), 2u) << "each catalog once";

  site_.Put(kMirrorHost, kMirrorPath, Catalog("5.0", digest_, 501).dump());
  packages = ReadInstallCatalog(&message);
  EXPECT_FALSE(packages.has_value());
  EXPECT_EQ(message, "官网和 GitHub 的同版安装包信息不一致，请稍后重新检查。");
}

TEST_F(LiveCatalog, NoCatalogGivesTheUnavailableMessage) {
  site_.Put("zentutv.app", kWebsitePath, std::string("{\"schema\": 2}"));
  StartSite();  // the mirror's file is missing: 404
  std::string message;
  EXPECT_FALSE(ReadInstallCatalog(&message).has_value());
  EXPECT_EQ(message,
            "暂时无法读取官网或 GitHub 的正式版本。可以重试，或选择手机里的 ZentuTV APK。");
}

// Runs ZentuTVReadLocalAPK on a main queue of the test's own and returns what it delivered.
struct LocalResult {
  std::optional<ZentuTVInstallPackage> package;
  std::optional<std::string> message;
  bool delivered = false;
};

LocalResult ReadLocal(const std::filesystem::path& file) {
  EventLoop loop;
  SetMainQueueDriver(&loop);
  LocalResult result;
  loop.Post([&] {
    ZentuTVReadLocalAPK(file.string(), [&](auto package, auto message) {
      result = {std::move(package), std::move(message), true};
    });
  });
  loop.RunUntil([&] { return result.delivered; }, std::chrono::seconds(30));
  WaitForWorkers();
  SetMainQueueDriver(nullptr);
  return result;
}

class LocalAPK : public LiveCatalog {
 protected:
  std::filesystem::path Write(const std::string& name, const Bytes& bytes) {
    const std::filesystem::path path = files_.path() / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  TempDir files_;
};

TEST_F(LocalAPK, AFileKnownOnlyToTheLiveCatalogTakesItsIdentity) {
  const Bytes apk = BuildZip({{"AndroidManifest.xml"}, {"lib/arm64-v8a/libz.so"}}).bytes;
  const std::string digest = *InstallAPKSHA256(apk);
  site_.Put("zentutv.app", kWebsitePath, Catalog("5.0", digest).dump());
  StartSite();
  const LocalResult found = ReadLocal(Write("new.apk", apk));
  ASSERT_TRUE(found.delivered);
  ASSERT_TRUE(found.package.has_value()) << found.message.value_or("");
  EXPECT_EQ(found.package->version, "5.0");
  EXPECT_EQ(found.package->versionCode, 500);
  EXPECT_EQ(found.package->source, "本地 APK");
  EXPECT_EQ(found.package->architectures, std::vector<std::string>{"arm64-v8a"});
  EXPECT_TRUE(found.package->downloadURLs.empty());
}

TEST_F(LocalAPK, APublishedStandInNeedsNoTraffic) {
  StartSite();
  const std::filesystem::path copy = files_.path() / "copy.apk";
  ASSERT_TRUE(std::filesystem::copy_file(
      std::filesystem::path(ZENTUTV_STANDINS_DIR) / "ZentuTV-4.2.1-guard.apk", copy));
  const LocalResult found = ReadLocal(copy);
  ASSERT_TRUE(found.package.has_value()) << found.message.value_or("");
  EXPECT_EQ(found.package->edition, 1);
  EXPECT_EQ(found.package->versionCode, 348);
  EXPECT_EQ(found.package->source, "本地 APK");
  EXPECT_TRUE(site_.Requests().empty()) << "the built-in releases know it";
}

TEST_F(LocalAPK, AnUnknownFileAndABrokenOneGetTheirMessages) {
  site_.Put("zentutv.app", kWebsitePath, Catalog("5.0", digest_).dump());
  StartSite();
  const Bytes apk = BuildZip({{"AndroidManifest.xml"}}).bytes;
  const LocalResult unknown = ReadLocal(Write("unknown.apk", apk));
  EXPECT_FALSE(unknown.package.has_value());
  EXPECT_EQ(unknown.message,
            "此文件的 SHA-256 无法与已知正式版或当前官方清单匹配。请从官网或 GitHub 下载 "
            "ZentuTV 正式包。");
  EXPECT_EQ(site_.Requests().size(), 2u) << "both catalogs were asked";

  const LocalResult broken = ReadLocal(Write("broken.apk", Bytes(apk.begin(), apk.end() - 1)));
  EXPECT_FALSE(broken.package.has_value());
  EXPECT_EQ(broken.message, "无法读取完整的 APK。请选择大小在 32 MB 以内的 ZentuTV 安装包。");
  EXPECT_EQ(site_.Requests().size(), 2u) << "a broken file asks no catalog";
}

}  // namespace
}  // namespace zentutv
