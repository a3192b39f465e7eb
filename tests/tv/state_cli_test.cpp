// `zentutv state` as a user runs it: the JSON members carry the state's property names, a
// failed read prints only its message, and the runner's failures come through unchanged.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"
#include "tests/tv/tv_in_lan.h"

namespace zentutv {
namespace {

class StateCli : public ::testing::Test {
 protected:
  // A TV at 192.168.77.2:5555 with `seed` laid over api34; call inside the private network.
  bool StartTV(LanTV* tv, const nlohmann::json& seed) {
    const auto file = home_.path() / "seed.json";
    std::ofstream(file) << seed.dump();
    tv->options.seed = file;
    return tv->Start();
  }

  ProcessResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {ZENTUTV_CLI_PATH, "state"});
    std::vector<std::string> env = HomeEnvironment(home_.path());
    env.push_back("ZENTUTV_KEYCHAIN=files");
    return RunProcess(std::move(args), std::move(env), home_.path());
  }

  TempDir home_;
};

nlohmann::json Parse(const ProcessResult& result) {
  nlohmann::json parsed = nlohmann::json::parse(result.out, nullptr, false);
  EXPECT_FALSE(parsed.is_discarded()) << result.out;
  return parsed;
}

TEST_F(StateCli, JsonHasEveryPropertyAndTextNamesTheEditions) {
  IN_PRIVATE_NET([&] {
    LanTV tv;
    const nlohmann::json seed = {
        {"model", "Salon TV"},
        {"packages",
         {{{"name", "app.zentutv.launcher.lite"},
           {"users", {0}},
           {"home_activities", {"app.zentutv.launcher.lite/app.vintrel.tv.lite.HomeActivity"}}}}},
        {"preferred_home", {{"0", "app.zentutv.launcher.lite/app.vintrel.tv.lite.HomeActivity"}}},
        {"secure_settings", {{"0", {{"android_id", "0123456789abcdef"}}}}}};
    ASSERT_TRUE(StartTV(&tv, seed)) << tv.error;
    ProcessResult json = Run({std::string(kTVHost) + ":5555", "--json"});
    EXPECT_EQ(json.exit_status, 0) << json.err;
    EXPECT_NE(json.err.find("已连接，正在读取电视的桌面和守护状态…"), std::string::npos)
        << "progress on stderr: " << json.err;
    const nlohmann::json state = Parse(json);
    EXPECT_EQ(state["editions"], nlohmann::json({2}));
    EXPECT_EQ(state["homeCandidates"], nlohmann::json({2}));
    EXPECT_EQ(state["guardCandidates"], nlohmann::json({2}));
    EXPECT_EQ(state["enabledGuards"], nlohmann::json::array());
    EXPECT_EQ(state["homeEdition"], 2);
    EXPECT_EQ(state["guardStateKnown"], true);
    EXPECT_EQ(state["model"], "Salon TV");
    EXPECT_EQ(state["androidUser"], 0);
    EXPECT_EQ(state["androidAPI"], 34);
    EXPECT_TRUE(state["hardwareSummary"].is_string());
    EXPECT_EQ(state["architectures"], nlohmann::json({"arm64-v8a", "armeabi", "armeabi-v7a"}))
        << "sorted";
    EXPECT_EQ(state["installedVersions"], nlohmann::json::object()) << "a fixture APK";
    EXPECT_EQ(state["originalHome"],
              "com.google.android.tvlauncher/com.google.android.tvlauncher.MainActivity");
    EXPECT_EQ(state["deviceIdentity"].get<std::string>().size(), 44u);
    EXPECT_TRUE(state["message"].is_null());
    EXPECT_EQ(state.size(), 15u);

    ProcessResult text = Run({std::string(kTVHost) + ":5555"});
    EXPECT_EQ(text.exit_status, 0) << text.err;
    for (const char* line : {"型号：Salon TV\n", "Android API：34\n", "已安装：轻量版\n",
                             "默认桌面：轻量版\n", "守护（轻量版）：未开启\n"}) {
      EXPECT_NE(text.out.find(line), std::string::npos) << line << " in " << text.out;
    }
  });
}

TEST_F(StateCli, FailuresExitOneWithTheirMessage) {
  IN_PRIVATE_NET([&] {
    LanTV tv;
    ASSERT_TRUE(StartTV(&tv, {{"properties", {{"ro.build.version.sdk", "13"}}}})) << tv.error;
    ProcessResult old = Run({std::string(kTVHost) + ":5555", "--json"});
    EXPECT_EQ(old.exit_status, 1);
    EXPECT_EQ(Parse(old), (nlohmann::json{{"message", "无法确认电视的 Android 版本。"}}));

    ProcessResult text = Run({std::string(kTVHost) + ":5555"});
    EXPECT_EQ(text.exit_status, 1);
    EXPECT_EQ(text.out, "无法确认电视的 Android 版本。\n");

    // Nothing listens on this port; a public address is refused before any connection.
    for (const char* address : {"192.168.77.2:5556", "8.8.8.8:5555"}) {
      SCOPED_TRACE(address);
      ProcessResult failed = Run({address, "--json"});
      EXPECT_EQ(failed.exit_status, 1) << failed.err;
      const nlohmann::json parsed = Parse(failed);
      ASSERT_TRUE(parsed["message"].is_string()) << failed.out;
      EXPECT_FALSE(parsed["message"].get<std::string>().empty());
      EXPECT_EQ(parsed.size(), 1u);
    }
    EXPECT_EQ(Parse(Run({"8.8.8.8:5555", "--json"}))["message"],
              "请输入自家电视的局域网 IPv4 地址和有效的传统调试端口。");
    EXPECT_EQ(Run({"192.168.77.2:0"}).exit_status, 2) << "a usage error";
  });
}

}  // namespace
}  // namespace zentutv
