// `zentutv packages` as a user runs it against simulated TVs in a private network, seeded with
// the stand-in APKs of published releases and with files that are none.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"
#include "tests/tv/tv_in_lan.h"

namespace zentutv {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr char kStandardPath[] = "/data/app/~~s7Tq-w==/app.zentutv.launcher-Qa_3x==/base.apk";
constexpr char kLitePath[] = "/data/app/~~L1te==/app.zentutv.launcher.lite-Kp9=/base.apk";

class PackagesCli : public ::testing::Test {
 protected:
  // Starts `tv` (call inside the private network) with `seed` laid over its profile.
  bool StartTV(LanTV* tv, const std::string& profile, const json& seed) {
    const fs::path file = home_.path() / "seed.json";
    std::ofstream(file) << seed.dump();
    tv->options.seed = file;
    tv->options.android.profile = profile;
    return tv->Start();
  }

  ProcessResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {ZENTUTV_CLI_PATH, "packages", std::string(kTVHost) + ":5555"});
    std::vector<std::string> env = HomeEnvironment(home_.path());
    env.push_back("ZENTUTV_KEYCHAIN=files");
    return RunProcess(std::move(args), std::move(env), home_.path());
  }

  // A stand-in APK of the build, as bytes.
  static Bytes StandIn(const std::string& name) {
    std::ifstream in(fs::path(ZENTUTV_STANDINS_DIR) / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  // The digest as an independent tool prints it.
  std::string Sha256Sum(const std::string& name) {
    const ProcessResult result = RunProcess(
        {"/usr/bin/sha256sum", (fs::path(ZENTUTV_STANDINS_DIR) / name).string()}, {}, home_.path());
    return result.out.substr(0, 64);
  }

  // A seeded package whose base APK at `path` holds the stand-in `apk`.
  static json Installed(const std::string& package, int64_t code, const std::string& path) {
    return {{"name", package}, {"version_code", code}, {"apks", {path}}};
  }
  static json Files(const std::vector<std::pair<std::string, std::string>>& path_to_apk) {
    json files = json::object();
    for (const auto& [path, apk] : path_to_apk) files[path] = Base64Encode(StandIn(apk));
    return files;
  }

  static json Parse(const std::string& text) { return json::parse(text, nullptr, false); }

  TempDir home_;
};

TEST_F(PackagesCli, ReportsPublishedReleasesByTheirDigest) {
  IN_PRIVATE_NET([&] {
    LanTV tv;
    const json seed = {{"packages",
                        {Installed("app.zentutv.launcher", 348, kStandardPath),
                         Installed("app.zentutv.launcher.lite", 188, kLitePath)}},
                       {"files", Files({{kStandardPath, "ZentuTV-4.2.1-guard.apk"},
                                        {kLitePath, "ZentuTV-4.2-lite.apk"}})}};
    ASSERT_TRUE(StartTV(&tv, "api34", seed)) << tv.error;
    const ProcessResult result = Run({"--json"});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    const json expected = {{"message", nullptr},
                           {"api", 34},
                           {"user", 0},
                           {"architectures", {"arm64-v8a", "armeabi", "armeabi-v7a"}},
                           {"editionChangeAllowed", true},
                           {"packages",
                            {{{"package", "app.zentutv.launcher"},
                              {"versionCode", 348},
                              {"path", kStandardPath},
                              {"sha256", Sha256Sum("ZentuTV-4.2.1-guard.apk")},
                              {"edition", 1},
                              {"version", "4.2.1"}},
                             {{"package", "app.zentutv.launcher.lite"},
                              {"versionCode", 188},
                              {"path", kLitePath},
                              {"sha256", Sha256Sum("ZentuTV-4.2-lite.apk")},
                              {"edition", 2},
                              {"version", "4.2"}}}}};
    EXPECT_EQ(Parse(result.out), expected) << result.out;

    const ProcessResult text = Run({});
    EXPECT_EQ(text.exit_status, 0) << text.err;
    EXPECT_EQ(text.out,
              "电视：Android API 34，用户 0，架构 arm64-v8a armeabi "
              "armeabi-v7a，标准版与守护版可互换：是\n"
              "app.zentutv.launcher：版本号 348，路径 " +
                  std::string(kStandardPath) + "，SHA-256 " + Sha256Sum("ZentuTV-4.2.1-guard.apk") +
                  "，守护版 4.2.1\n"
                  "app.zentutv.launcher.lite：版本号 188，路径 " +
                  kLitePath + "，SHA-256 " + Sha256Sum("ZentuTV-4.2-lite.apk") + "，轻量版 4.2\n");
  });
}

TEST_F(PackagesCli, UnknownDigestsAndAbsentPackages) {
  IN_PRIVATE_NET([&] {
    // Android 7.1: no sha256sum on the TV, so the file is pulled; the lite release's bytes under
    // the standard package's name are no lite install; the lite package is absent; ZentuTV is
    // home, so the editions may not be swapped.
    LanTV tv;
    const std::string path = "/data/app/app.zentutv.launcher-1/base.apk";
    json standard = Installed("app.zentutv.launcher", 190, path);
    standard["home_activities"] = {"app.zentutv.launcher/app.vintrel.tv.MainActivity"};
    const json seed = {
        {"packages", {standard}},
        {"preferred_home", {{"0", "app.zentutv.launcher/app.vintrel.tv.MainActivity"}}},
        {"files", Files({{path, "ZentuTV-4.2.1-lite.apk"}})}};
    ASSERT_TRUE(StartTV(&tv, "api25", seed)) << tv.error;
    const ProcessResult result = Run({"--json"});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    const json expected = {{"message", nullptr},
                           {"api", 25},
                           {"user", 0},
                           {"architectures", {"armeabi", "armeabi-v7a"}},
                           {"editionChangeAllowed", false},
                           {"packages",
                            {{{"package", "app.zentutv.launcher"},
                              {"versionCode", 190},
                              {"path", path},
                              {"sha256", Sha256Sum("ZentuTV-4.2.1-lite.apk")},
                              {"edition", nullptr},
                              {"version", nullptr}},
                             {{"package", "app.zentutv.launcher.lite"},
                              {"versionCode", 0},
                              {"path", nullptr},
                              {"sha256", nullptr},
                              {"edition", nullptr},
                              {"version", nullptr}}}}};
    EXPECT_EQ(Parse(result.out), expected) << result.out;
  });
}

TEST_F(PackagesCli, AnUnreadableInstallFailsWithItsMessage) {
  IN_PRIVATE_NET([&] {
    // An updated system app: its dump holds two version codes.
    LanTV tv;
    const json seed = {{"packages",
                        {{{"name", "app.zentutv.launcher"},
                          {"version_code", 348},
                          {"system", true},
                          {"updated_system", true}}}}};
    ASSERT_TRUE(StartTV(&tv, "api34", seed)) << tv.error;
    const ProcessResult result = Run({"--json"});
    EXPECT_EQ(result.exit_status, 1) << result.err;
    const json parsed = Parse(result.out);
    EXPECT_EQ(parsed["message"], "无法读取电视上安装的 ZentuTV。") << result.out;
    EXPECT_TRUE(parsed["packages"].is_null()) << result.out;

    const ProcessResult text = Run({});
    EXPECT_EQ(text.exit_status, 1);
    EXPECT_EQ(text.out, "无法读取电视上安装的 ZentuTV。\n");
  });
}

}  // namespace
}  // namespace zentutv
