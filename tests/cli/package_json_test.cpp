#include "cli/package_json.h"

#include <gtest/gtest.h>

namespace zentutv {
namespace {

TEST(PackageJSON, CarriesEveryPropertyButTheLocalBytes) {
  ZentuTVInstallPackage package;
  package.edition = 2;
  package.version = "4.2.1";
  package.versionCode = 190;
  package.minimumSDK = 14;
  package.architectures = {"arm64-v8a", "armeabi-v7a"};
  package.source = kSourceBoth;
  package.sha256 = std::string(64, 'e');
  package.downloadURLs = {"https://zentutv.app/b.apk", "https://github.com/a.apk"};
  package.localBytes = std::make_shared<const Bytes>(Bytes{'P', 'K', 3, 4});
  const nlohmann::json json = PackageJSON(package);
  const nlohmann::json want = {
      {"edition", 2},
      {"version", "4.2.1"},
      {"versionCode", 190},
      {"minimumSDK", 14},
      {"architectures", {"arm64-v8a", "armeabi-v7a"}},
      {"source", "官网 / GitHub"},
      {"sha256", std::string(64, 'e')},
      {"downloadURLs", {"https://zentutv.app/b.apk", "https://github.com/a.apk"}},
  };
  EXPECT_EQ(json, want) << json.dump();
}

TEST(PackageJSON, EmptyListsStayArrays) {
  const nlohmann::json json = PackageJSON(ZentuTVInstallPackage{});
  EXPECT_TRUE(json["architectures"].is_array());
  EXPECT_TRUE(json["downloadURLs"].is_array());
  EXPECT_FALSE(json.contains("localBytes"));
}

}  // namespace
}  // namespace zentutv
