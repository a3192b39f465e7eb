// `zentutv install` as a user runs it against a simulated TV in a private network, seeded with
// the stand-in APKs of published releases; every case ends with a look at the TV's own state.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "install/apk_digest.h"
#include "install/catalog_merge.h"
#include "install/download_apk.h"
#include "install/install_messages.h"
#include "platform/bytes.h"
#include "tests/install/release_site.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"
#include "tests/tv/tv_in_lan.h"
#include "tools/tvsim/adbd/message.h"
#include "tools/tvsim/adbd/wire_log.h"
#include "tools/tvsim/android/android_tv.h"

namespace zentutv {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr char kFullPackage[] = "app.zentutv.launcher";
constexpr char kLitePackage[] = "app.zentutv.launcher.lite";
constexpr char kFullPath[] = "/data/app/~~s7Tq-w==/app.zentutv.launcher-Qa_3x==/base.apk";
constexpr char kLitePath[] = "/data/app/~~L1te==/app.zentutv.launcher.lite-Kp9=/base.apk";
constexpr char kSigner[] = "zentutv-standin";
constexpr char kGuardHome[] = "app.zentutv.launcher/app.vintrel.tv.MainActivity";
constexpr char kGuardService[] = "app.zentutv.launcher/app.vintrel.tv.guard.HomeGuardService";

class InstallCli : public ::testing::Test {
 protected:
  bool StartTV(LanTV* tv, const std::string& profile, const json& seed) {
    const fs::path file = home_.path() / "seed.json";
    std::ofstream(file) << seed.dump();
    tv->options.seed = file;
    tv->options.android.profile = profile;
    return tv->Start();
  }

  ProcessResult Install(const std::string& apk, std::vector<std::string> extra = {},
                        const std::string& address = std::string(kTVHost) + ":5555") {
    std::vector<std::string> args = {ZENTUTV_CLI_PATH, "install", address, "--apk",
                                     (fs::path(ZENTUTV_STANDINS_DIR) / apk).string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return Run(std::move(args));
  }

  // `zentutv install --edition` with the release hosts mapped to `site`.
  ProcessResult InstallEdition(const std::string& edition, const ReleaseSite& site,
                               const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {ZENTUTV_CLI_PATH, "install", std::string(kTVHost) + ":5555",
                                     "--edition", edition};
    args.insert(args.end(), extra.begin(), extra.end());
    const std::vector<std::string> network = site.ResolveOptions();
    args.insert(args.end(), network.begin(), network.end());
    return Run(std::move(args));
  }

  ProcessResult Run(std::vector<std::string> args) {
    std::vector<std::string> env = HomeEnvironment(home_.path());
    env.push_back("ZENTUTV_KEYCHAIN=files");
    return RunProcess(std::move(args), std::move(env), home_.path());
  }

  static Bytes StandIn(const std::string& name) {
    std::ifstream in(fs::path(ZENTUTV_STANDINS_DIR) / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  // The lite 4.2.1 stand-in padded to about 200 KB: the same manifest, another digest.
  Bytes BigLite() {
    const fs::path file = home_.path() / "big-lite.apk";
    const ProcessResult made = RunProcess(
        {TVSIM_MAKE_APK, "--manifest",
         (fs::path(ZENTUTV_SOURCE_DIR) / "data/standins/ZentuTV-4.2.1-lite.standin").string(),
         "--filler", "200000", "-o", file.string()},
        {}, home_.path());
    EXPECT_EQ(made.exit_status, 0) << made.err;
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  // Signed as the stand-ins are, as a real install of one would be.
  static json Installed(const std::string& package, int64_t code, const std::string& path) {
    return {{"name", package}, {"version_code", code}, {"apks", {path}}, {"signer", kSigner}};
  }
  static json Seed(const std::vector<std::tuple<std::string, int64_t, std::string>>& installed) {
    json packages = json::array();
    json files = json::object();
    for (const auto& [package, code, apk] : installed) {
      const std::string path = package == kLitePackage ? kLitePath : kFullPath;
      packages.push_back(Installed(package, code, path));
      files[path] = Base64Encode(StandIn(apk));
    }
    return {{"packages", packages}, {"files", files}};
  }

  // The TV's state as its dump prints it.
  static json Dump(const LanTV& tv) {
    return json::parse(tv.simulator.device().tv().DumpJSON(), nullptr, false);
  }
  // The version code the TV's state holds for `package`; 0 when not installed.
  static int64_t CodeOnTV(const LanTV& tv, const std::string& package) {
    const json dump = Dump(tv);
    if (!dump.contains("packages")) return 0;
    for (const json& entry : dump["packages"]) {
      if (entry.value("name", "") == package) return entry.value("version_code", int64_t{0});
    }
    return 0;
  }
  // The one APK the TV holds for `package`, base64 as the dump gives it; empty when there is
  // none or several.
  static std::string InstalledAPK(const LanTV& tv, const std::string& package) {
    const json dump =
        json::parse(tv.simulator.device().tv().DumpJSON(tvsim::DumpAPKs::kEvery), nullptr, false);
    if (!dump.contains("packages")) return "";
    for (const json& entry : dump["packages"]) {
      if (entry.value("name", "") != package || entry["apks"].size() != 1) continue;
      return dump["files"].value(entry["apks"][0].get<std::string>(), "");
    }
    return "";
  }
  // Whether the phone opened a stream whose service starts with `prefix`, per the TV's log.
  static bool Opened(const LanTV& tv, const std::string& prefix) {
    for (const tvsim::WireEntry& e : tv.simulator.wire_log().Snapshot()) {
      if (e.kind == tvsim::WireEntry::Kind::kReceived && e.command == tvsim::kCommandOpen &&
          e.preview.starts_with(prefix)) {
        return true;
      }
    }
    return false;
  }
  // Files the TV holds under /data/local/tmp, per its dump.
  static std::vector<std::string> TemporaryFiles(const LanTV& tv) {
    std::vector<std::string> names;
    const json dump = Dump(tv);
    if (!dump.contains("files")) return names;
    for (const auto& [path, content] : dump["files"].items()) {
      if (path.starts_with("/data/local/tmp/")) names.push_back(path);
    }
    return names;
  }

  TempDir home_;
};

std::string Proven(const std::string& version) {
  return "ZentuTV " + version + " 已安装到电视，已核实版本和文件。\n";
}

// Positions of `texts` in `log`, each after the previous one; false when one is missing.
bool InOrder(const std::string& log, const std::vector<std::string>& texts) {
  size_t at = 0;
  for (const std::string& text : texts) {
    at = log.find(text, at);
    if (at == std::string::npos) return false;
    at += text.size();
  }
  return true;
}

TEST_F(InstallCli, FreshInstallOfEachEditionIsProvenOnTheTV) {
  struct Case {
    std::string apk;
    std::string package;
    int64_t code;
  };
  const std::vector<Case> cases = {{"ZentuTV-4.2.1-standard.apk", kFullPackage, 348},
                                   {"ZentuTV-4.2.1-guard.apk", kFullPackage, 348},
                                   {"ZentuTV-4.2.1-lite.apk", kLitePackage, 190}};
  for (const Case& c : cases) {
    IN_PRIVATE_NET([&] {
      LanTV tv;
      ASSERT_TRUE(StartTV(&tv, "api34", json::object())) << tv.error;
      const ProcessResult result = Install(c.apk);
      EXPECT_EQ(result.exit_status, 0) << c.apk << result.err;
      EXPECT_EQ(result.out, Proven("4.2.1")) << c.apk;
      EXPECT_TRUE(InOrder(result.err,
                          {"正在连接电视并检查系统版本和处理器架构…", "正在把 APK 传到电视 · 100%",
                           "电视正在安装 ZentuTV。如系统要求，请使用遥控器确认。"}))
          << result.err;
      EXPECT_EQ(CodeOnTV(tv, c.package), c.code) << c.apk;
      EXPECT_EQ(InstalledAPK(tv, c.package), Base64Encode(StandIn(c.apk)))
          << c.apk << ": the TV holds the uploaded bytes at the installed path";
      EXPECT_TRUE(Opened(tv, "sync:")) << c.apk << ": the APK went over the sync service";
      EXPECT_TRUE(TemporaryFiles(tv).empty()) << "the install line removes the upload";
    });
  }
}

TEST_F(InstallCli, DecisionsAgainstWhatIsInstalled) {
  struct Case {
    const char* why;
    std::vector<std::tuple<std::string, int64_t, std::string>> installed;
    std::string apk;
    std::vector<std::string> extra;
    int exit_status;
    std::string out;
    std::string package;
    int64_t code_after;
  };
  const std::string other_edition =
      "电视上已有另一 ZentuTV 版别。请重新选择并确认是否替换现有版别。\n";
  const std::vector<Case> cases = {
      {"identical package",
       {{kFullPackage, 348, "ZentuTV-4.2.1-standard.apk"}},
       "ZentuTV-4.2.1-standard.apk",
       {},
       0,
       "电视已经安装同一份 ZentuTV 安装包。\n",
       kFullPackage,
       348},
      {"newer on the TV",
       {{kFullPackage, 348, "ZentuTV-4.2.1-standard.apk"}},
       "ZentuTV-4.2-standard.apk",
       {},
       1,
       "电视上的 ZentuTV 版本更新，已保留现有应用。\n",
       kFullPackage,
       348},
      {"a published file under another version code",
       {{kFullPackage, 340, "ZentuTV-4.2.1-lite.apk"}},
       "ZentuTV-4.2-standard.apk",
       {},
       1,
       "无法核实电视上原安装包的官方版本和版别，请在电视的软件更新页升级。\n",
       kFullPackage,
       340},
      {"upgrade within an edition",
       {{kFullPackage, 346, "ZentuTV-4.2-standard.apk"}},
       "ZentuTV-4.2.1-standard.apk",
       {},
       0,
       Proven("4.2.1"),
       kFullPackage,
       348},
      {"guard to standard without the flag",
       {{kFullPackage, 348, "ZentuTV-4.2.1-guard.apk"}},
       "ZentuTV-4.2.1-standard.apk",
       {},
       1,
       other_edition,
       kFullPackage,
       348},
      {"standard to guard without the flag",
       {{kFullPackage, 348, "ZentuTV-4.2.1-standard.apk"}},
       "ZentuTV-4.2.1-guard.apk",
       {},
       1,
       other_edition,
       kFullPackage,
       348},
      {"lite installed under the full name",
       {{kLitePackage, 190, "ZentuTV-4.2.1-lite.apk"}},
       "ZentuTV-4.2.1-lite.apk",
       {},
       0,
       "电视已经安装同一份 ZentuTV 安装包。\n",
       kLitePackage,
       190},
      {"lite's file under the full name: no swap with lite",
       {{kFullPackage, 190, "ZentuTV-4.2.1-lite.apk"}},
       "ZentuTV-4.2.1-standard.apk",
       {"--allow-edition-change"},
       1,
       other_edition,
       kFullPackage,
       190},
      {"swap with the flag on a safe TV",
       {{kFullPackage, 348, "ZentuTV-4.2.1-guard.apk"}},
       "ZentuTV-4.2.1-standard.apk",
       {"--allow-edition-change"},
       0,
       Proven("4.2.1"),
       kFullPackage,
       348},
      {"standard beside lite",
       {{kLitePackage, 190, "ZentuTV-4.2.1-lite.apk"}},
       "ZentuTV-4.2.1-standard.apk",
       {},
       0,
       Proven("4.2.1"),
       kFullPackage,
       348},
  };
  for (const Case& c : cases) {
    IN_PRIVATE_NET([&] {
      LanTV tv;
      ASSERT_TRUE(StartTV(&tv, "api34", Seed(c.installed))) << tv.error;
      const ProcessResult result = Install(c.apk, c.extra);
      EXPECT_EQ(result.exit_status, c.exit_status) << c.why << result.err;
      EXPECT_EQ(result.out, c.out) << c.why;
      EXPECT_EQ(CodeOnTV(tv, c.package), c.code_after) << c.why;
      for (const auto& [package, code, file] : c.installed) {
        if (package != c.package) {
          EXPECT_EQ(CodeOnTV(tv, package), code) << c.why << ": " << package << " stays";
        }
      }
      EXPECT_TRUE(TemporaryFiles(tv).empty()) << c.why;
      if (c.out == "电视已经安装同一份 ZentuTV 安装包。\n" || c.exit_status != 0) {
        EXPECT_EQ(result.err.find("正在把 APK 传到电视"), std::string::npos)
            << c.why << ": nothing is uploaded";
        EXPECT_FALSE(Opened(tv, "sync:")) << c.why << ": no sync at all";
      }
    });
  }
}

// Two files of one split install: no single file names the installed build.
TEST_F(InstallCli, SplitInstallIsNotIdentified) {
  IN_PRIVATE_NET([&] {
    LanTV tv;
    json seed = Seed({{kFullPackage, 346, "ZentuTV-4.2-standard.apk"}});
    const std::string split = "/data/app/~~s7Tq-w==/app.zentutv.launcher-Qa_3x==/split_tv.apk";
    seed["packages"][0]["apks"].push_back(split);
    seed["files"][split] = Base64Encode(StandIn("ZentuTV-4.2-standard.apk"));
    ASSERT_TRUE(StartTV(&tv, "api34", seed)) << tv.error;
    const ProcessResult result = Install("ZentuTV-4.2.1-standard.apk");
    EXPECT_EQ(result.exit_status, 1) << result.err;
    EXPECT_EQ(result.out, std::string(kInstallUnidentified) + "\n") << result.err;
    EXPECT_FALSE(Opened(tv, "sync:")) << "refused before any upload";
    EXPECT_EQ(CodeOnTV(tv, kFullPackage), 346);
    EXPECT_TRUE(TemporaryFiles(tv).empty());
  });
}

// Turns the standard edition's guard service on for user 0, as the TV's settings hold it.
void EnableGuard(json& seed) {
  seed["packages"][0]["accessibility_services"] = {kGuardService};
  seed["secure_settings"] = {
      {"0", {{"accessibility_enabled", "1"}, {"enabled_accessibility_services", kGuardService}}}};
}

TEST_F(InstallCli, SwapIsRefusedWhileZentuTVIsHomeOrGuards) {
  using Adjust = std::function<void(json&)>;
  struct Case {
    const char* why;
    Adjust adjust;
  };
  const std::vector<Case> cases = {
      {"ZentuTV is the preferred home",
       [](json& seed) {
         seed["preferred_home"] = {{"0", kGuardHome}};
       }},
      {"ZentuTV holds the home role",
       [](json& seed) {
         seed["home_role_holders"] = {{"0", kFullPackage}};
       }},
      {"its guard service runs", EnableGuard},
  };
  for (const Case& c : cases) {
    IN_PRIVATE_NET([&] {
      LanTV tv;
      json seed = Seed({{kFullPackage, 346, "ZentuTV-4.2-standard.apk"}});
      seed["packages"][0]["home_activities"] = {kGuardHome};
      c.adjust(seed);
      ASSERT_TRUE(StartTV(&tv, "api34", seed)) << c.why << tv.error;
      const ProcessResult result = Install("ZentuTV-4.2.1-guard.apk", {"--allow-edition-change"});
      EXPECT_EQ(result.exit_status, 1) << c.why << result.err;
      EXPECT_EQ(result.out, "切换标准版与守护版前，请先恢复原厂桌面并关闭 ZentuTV 无障碍守护。\n")
          << c.why << result.err;
      EXPECT_EQ(result.err.find("正在把 APK 传到电视"), std::string::npos) << c.why;
      EXPECT_EQ(CodeOnTV(tv, kFullPackage), 346) << c.why;
      EXPECT_TRUE(TemporaryFiles(tv).empty()) << c.why;
    });
  }
}

TEST_F(InstallCli, SwapIsRecheckedAfterTheUpload) {
  struct Case {
    const char* why;
    std::string after_upload;
  };
  const std::vector<Case> cases = {
      {"the guard edition becomes home",
       std::string("cmd package set-home-activity ") + kGuardHome},
      {"its guard service is turned on",
       std::string("settings put secure enabled_accessibility_services ") + kGuardService},
  };
  for (const Case& c : cases) {
    IN_PRIVATE_NET([&] {
      LanTV tv;
      // The TV changes while the standard edition is on its way.
      tv.options.adbd.faults.after_upload_command = c.after_upload;
      json seed = Seed({{kFullPackage, 348, "ZentuTV-4.2.1-guard.apk"}});
      seed["packages"][0]["home_activities"] = {kGuardHome};
      seed["packages"][0]["accessibility_services"] = {kGuardService};
      ASSERT_TRUE(StartTV(&tv, "api34", seed)) << c.why << tv.error;
      const ProcessResult result =
          Install("ZentuTV-4.2.1-standard.apk", {"--allow-edition-change"});
      EXPECT_EQ(result.exit_status, 1) << c.why << result.err;
      EXPECT_EQ(result.out, "传输期间电视用户或已安装应用发生变化，请重新确认。\n")
          << c.why << result.err;
      EXPECT_NE(result.err.find("正在把 APK 传到电视 · 100%"), std::string::npos) << c.why;
      EXPECT_EQ(CodeOnTV(tv, kFullPackage), 348) << c.why;
      EXPECT_TRUE(TemporaryFiles(tv).empty()) << c.why;
    });
  }
}

TEST_F(InstallCli, RefusedBeforeAnyUpload) {
  struct Case {
    const char* why;
    std::string profile;
    std::string apk;
    std::string address;
    std::string out;
  };
  const std::string tv = std::string(kTVHost) + ":5555";
  const std::vector<Case> cases = {
      {"API below the minimum", "api19", "ZentuTV-4.2.1-standard.apk", tv,
       "此安装包要求 Android API 21 或更高，电视报告 API 19。\n"},
      {"public address", "api34", "ZentuTV-4.2.1-standard.apk", "8.8.8.8:5555",
       "请确认选择了 ZentuTV 版别并输入自家电视的有效调试地址。\n"},
      {"nothing listens", "api34", "ZentuTV-4.2.1-standard.apk", std::string(kTVHost) + ":5556",
       "连不上电视。请检查 iPhone 的本地网络权限，并核对电视显示的连接地址和端口。\n"},
  };
  for (const Case& c : cases) {
    IN_PRIVATE_NET([&] {
      LanTV lan_tv;
      ASSERT_TRUE(StartTV(&lan_tv, c.profile, json::object())) << lan_tv.error;
      const ProcessResult result = Install(c.apk, {}, c.address);
      EXPECT_EQ(result.exit_status, 1) << c.why << result.err;
      EXPECT_EQ(result.out, c.out) << c.why;
      EXPECT_EQ(result.err.find("正在把 APK 传到电视"), std::string::npos) << c.why;
      EXPECT_TRUE(TemporaryFiles(lan_tv).empty()) << c.why;
    });
  }
}

TEST_F(InstallCli, TVChecksRefuseBeforeAnyUpload) {
  struct Case {
    const char* why;
    json seed;
    uint32_t max_payload;
    std::string out;
  };
  json two_codes = Seed({{kFullPackage, 346, "ZentuTV-4.2-standard.apk"}});
  two_codes["packages"][0]["updated_system"] = true;
  const std::vector<Case> cases = {
      {"no common ABI",
       {{"abilist", {"x86"}}, {"abi", "x86"}, {"abi2", ""}},
       1024 * 1024,
       "安装包和电视支持的处理器架构不匹配。\n"},
      {"no ABI reported",
       {{"abilist", json::array()}, {"abi", ""}, {"abi2", ""}},
       1024 * 1024,
       "电视没有报告处理器架构，无法确认安装包是否兼容。\n"},
      {"two versionCode lines", two_codes, 1024 * 1024,
       "无法确认电视上原有的 ZentuTV 版本，已停止安装。\n"},
      {"payload below 1024", json::object(), 1000,
       "电视未完成调试授权或安装。请查看电视上的提示后重试。\n"},
  };
  for (const Case& c : cases) {
    IN_PRIVATE_NET([&] {
      LanTV tv;
      tv.options.adbd.max_payload = c.max_payload;
      ASSERT_TRUE(StartTV(&tv, "api34", c.seed)) << c.why << tv.error;
      const ProcessResult result = Install("ZentuTV-4.2.1-standard.apk");
      EXPECT_EQ(result.exit_status, 1) << c.why << result.err;
      EXPECT_EQ(result.out, c.out) << c.why << result.err;
      EXPECT_EQ(result.err.find("正在把 APK 传到电视"), std::string::npos) << c.why;
      EXPECT_TRUE(TemporaryFiles(tv).empty()) << c.why;
    });
  }
}

// The TV's owner turns the debugging prompt down: the install waits out the authorization's
// deadline (a TV says nothing then), ends with its text, and nothing is opened on the TV.
TEST_F(InstallCli, ARejectedDebuggingPromptStopsBeforeAnyQuery) {
  IN_PRIVATE_NET([&] {
    LanTV tv;
    tv.options.adbd.approval.mode = tvsim::Approval::Mode::kReject;
    ASSERT_TRUE(StartTV(&tv, "api34", json::object())) << tv.error;
    const ProcessResult result = Install("ZentuTV-4.2.1-standard.apk");
    EXPECT_EQ(result.exit_status, 1) << result.err;
    EXPECT_EQ(result.out, "未收到电视的调试授权，请在电视上确认后重试。\n") << result.err;
    EXPECT_NE(result.err.find("请在电视上确认「允许调试」"), std::string::npos) << result.err;
    EXPECT_FALSE(Opened(tv, "")) << "no stream before the TV authorized the host";
  });
}

TEST_F(InstallCli, UnreadableAPILevelOrUserStopsBeforeAnyUpload) {
  using Setup = std::function<void(LanTV&)>;
  struct Case {
    const char* why;
    std::string profile;
    json seed;
    Setup setup;
    std::string out;
  };
  const std::string no_api = std::string(kInstallNoAPILevel) + "\n";
  const std::string no_user = std::string(kInstallNoUser) + "\n";
  auto sdk = [](const std::string& value) {
    return json{{"properties", {{"ro.build.version.sdk", value}}}};
  };
  const Setup nothing = [](LanTV&) {};
  const std::vector<Case> cases = {
      {"API level is not a number", "api34", sdk("3x"), nothing, no_api},
      {"API level below 14", "api34", sdk("13"), nothing, no_api},
      {"API level with four digits", "api34", sdk("1034"), nothing, no_api},
      {"API answer over its size limit", "api34", json::object(),
       [](LanTV& tv) {
         tv.options.adbd.faults.fault_on =
             tvsim::FaultTarget{"shell:getprop ro.build.version.sdk", 1};
         tv.options.adbd.faults.flood_bytes = 300;
       },
       no_api},
      // Two users on API 22: no "get-current-user" yet and the user list cannot tell.
      {"two users before get-current-user", "api22", json::object(),
       [](LanTV& tv) { tv.options.android.multi_user = true; }, no_user},
  };
  for (const Case& c : cases) {
    IN_PRIVATE_NET([&] {
      LanTV tv;
      c.setup(tv);
      ASSERT_TRUE(StartTV(&tv, c.profile, c.seed)) << c.why << tv.error;
      const ProcessResult result = Install("ZentuTV-4.2.1-standard.apk");
      EXPECT_EQ(result.exit_status, 1) << c.why << result.err;
      EXPECT_EQ(result.out, c.out) << c.why << result.err;
      EXPECT_EQ(result.err.find("正在把 APK 传到电视"), std::string::npos) << c.why;
      EXPECT_EQ(CodeOnTV(tv, kFullPackage), 0) << c.why;
      EXPECT_TRUE(TemporaryFiles(tv).empty()) << c.why;
    });
  }
}

// The TV's user never answers the confirmation: the install line runs out its 90 s, the upload
// is removed over the same link, and the user is told to look at the TV.
TEST_F(InstallCli, NoInstallResultWithinNinetySeconds) {
  IN_PRIVATE_NET([&] {
    LanTV tv;
    tv.options.android.installer.confirm = tvsim::InstallerAnswers::Confirm::kNever;
    ASSERT_TRUE(StartTV(&tv, "api34", json::object())) << tv.error;
    const auto started = std::chrono::steady_clock::now();
    const ProcessResult result = Install("ZentuTV-4.2.1-standard.apk");
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started)
            .count();
    EXPECT_EQ(result.exit_status, 1) << result.err;
    EXPECT_EQ(result.out, std::string(kInstallNoResult) + "\n") << result.err;
    EXPECT_TRUE(InOrder(result.err, {"正在把 APK 传到电视 · 100%", kInstallInstalling}))
        << result.err;
    EXPECT_GE(seconds, 85) << "the install line has 90 s for the TV's user";
    EXPECT_LT(seconds, 140) << "and no more than that, plus the clean-up";
    EXPECT_EQ(CodeOnTV(tv, kFullPackage), 0);
    EXPECT_TRUE(TemporaryFiles(tv).empty()) << "the clean-up query removed the upload";
  });
}

TEST_F(InstallCli, PmAnswersUsersAndOldLevels) {
  struct Case {
    const char* why;
    std::string profile;
    bool multi_user;
    bool restricted_settings;
    json seed;
    std::string apk;
    std::string out;
    std::string package;
    int64_t code_after;
  };
  json signed_by_other = Seed({{kFullPackage, 346, "ZentuTV-4.2-standard.apk"}});
  signed_by_other["packages"][0]["signer"] = "someone-else";
  json lite_signed_by_other = Seed({{kLitePackage, 188, "ZentuTV-4.2-lite.apk"}});
  lite_signed_by_other["packages"][0]["signer"] = "someone-else";
  const std::vector<Case> cases = {
      {"storage",
       "api34",
       false,
       false,
       {{"storage_free_bytes", 100}},
       "ZentuTV-4.2.1-standard.apk",
       "电视存储空间不足，请先清理空间后重试。\n",
       kFullPackage,
       0},
      {"user restriction",
       "api34",
       false,
       false,
       {{"device_policy", {{"user_restrictions", {"no_install_apps"}}}}},
       "ZentuTV-4.2.1-standard.apk",
       "电视系统拒绝或取消了本次安装，请查看电视屏幕上的提示。\n",
       kFullPackage,
       0},
      {"signed by another key", "api34", false, false, signed_by_other,
       "ZentuTV-4.2.1-standard.apk", "电视上已有同包名但签名不同的应用，系统拒绝覆盖。\n",
       kFullPackage, 346},
      // Old Android names the mismatch INSTALL_PARSE_FAILED_INCONSISTENT_CERTIFICATES.
      {"signed by another key, API 19", "api19", false, false, lite_signed_by_other,
       "ZentuTV-4.2.1-lite.apk", "电视上已有同包名但签名不同的应用，系统拒绝覆盖。\n", kLitePackage,
       188},
      {"below API 17: no users, pkg: line", "api16", false, false, json::object(),
       "ZentuTV-4.2.1-lite.apk", Proven("4.2.1"), kLitePackage, 190},
      {"API 33 with restricted settings", "api33", false, true, json::object(),
       "ZentuTV-4.2.1-standard.apk", Proven("4.2.1"), kFullPackage, 348},
      {"current user is not the owner",
       "api34",
       true,
       false,
       {{"current_user", 10}},
       "ZentuTV-4.2.1-standard.apk",
       Proven("4.2.1"),
       kFullPackage,
       348},
  };
  for (const Case& c : cases) {
    IN_PRIVATE_NET([&] {
      LanTV tv;
      tv.options.android.multi_user = c.multi_user;
      tv.options.android.restricted_settings = c.restricted_settings;
      ASSERT_TRUE(StartTV(&tv, c.profile, c.seed)) << c.why << tv.error;
      const ProcessResult result = Install(c.apk);
      EXPECT_EQ(result.out, c.out) << c.why << result.err;
      EXPECT_EQ(result.exit_status, c.out == Proven("4.2.1") ? 0 : 1) << c.why;
      EXPECT_EQ(CodeOnTV(tv, c.package), c.code_after) << c.why;
      EXPECT_TRUE(TemporaryFiles(tv).empty()) << c.why;
      if (c.multi_user) {
        const json dump = Dump(tv);
        for (const json& entry : dump["packages"]) {
          if (entry.value("name", "") != kFullPackage) continue;
          EXPECT_EQ(entry["users"], json({10})) << "installed for the current user only";
        }
      }
    });
  }
}

TEST_F(InstallCli, InstallerAnswersFaultsAndChangesLeaveNothingBehind) {
  using Setup = std::function<void(LanTV&)>;
  struct Case {
    const char* why;
    Setup setup;
    std::string out;
    int64_t code_after;
    bool removed_over_fresh_link = false;  // the stored upload outlived the operation's link
    // The TV gave the upload up before the check and, told to, left what arrived in place.
    bool tv_left_upload = false;
  };
  const std::string refused = "电视系统拒绝或取消了本次安装，请查看电视屏幕上的提示。\n";
  auto aim = [](LanTV& tv, const std::string& prefix) {
    tv.options.adbd.faults.fault_on = tvsim::FaultTarget{prefix, 1};
  };
  const std::vector<Case> cases = {
      {"confirmation rejected",
       [](LanTV& tv) {
         tv.options.android.installer.confirm = tvsim::InstallerAnswers::Confirm::kReject;
       },
       refused, 346},
      {"verification failed",
       [](LanTV& tv) { tv.options.android.installer.verification_fails = true; }, refused, 346},
      {"Success with a non-zero exit",
       [](LanTV& tv) { tv.options.android.installer.exit_status = 3; },
       "电视拒绝安装，请查看电视界面上的原因，并确认系统允许通过调试安装应用。\n", 348},
      {"Success but the old package stays",
       [](LanTV& tv) { tv.options.android.installer.keep_old = true; },
       "电视报告安装完成，但未能核实包的版本和文件。请回到设备页刷新后再试。\n", 346},
      {"package removed during the upload",
       [](LanTV& tv) {
         tv.options.adbd.faults.after_upload_command = "pm uninstall app.zentutv.launcher";
       },
       "传输期间电视用户或已安装应用发生变化，请重新确认。\n", 0},
      {"user switched during the upload",
       [](LanTV& tv) {
         tv.options.android.multi_user = true;
         tv.options.adbd.faults.after_upload_command = "am switch-user 10";
       },
       "传输期间电视用户或已安装应用发生变化，请重新确认。\n", 346},
      {"link lost after the upload",
       [&](LanTV& tv) {
         aim(tv, "shell:pm install");
         tv.options.adbd.faults.close_after_messages = 1;
       },
       "未收到电视的安装结果，请先在电视上确认安装情况。\n", 346, true},
      {"install output over 8192 bytes",
       [&](LanTV& tv) {
         aim(tv, "shell:pm install");
         tv.options.adbd.faults.flood_bytes = 9000;
       },
       "未收到电视的安装结果，请先在电视上确认安装情况。\n", -1},
      // The TV keeps what arrived of a cut upload, so only the client's removal empties it.
      {"link lost during the upload",
       [&](LanTV& tv) {
         aim(tv, "sync:");
         tv.options.adbd.faults.close_after_messages = 3;
         tv.options.adbd.faults.keep_partial_uploads = true;
       },
       "电视未完成接收 APK，请保持电视开机后重试。\n", 346, true, true},
      // A stalled TV reads nothing more, so it never deletes the upload by itself meanwhile.
      {"upload stalls",
       [&](LanTV& tv) {
         aim(tv, "sync:");
         tv.options.adbd.faults.stall_after_bytes = 100;
         tv.options.adbd.faults.keep_partial_uploads = true;
       },
       "电视未完成接收 APK，请保持电视开机后重试。\n", 346},
  };
  for (const Case& c : cases) {
    IN_PRIVATE_NET([&] {
      LanTV tv;
      c.setup(tv);
      ASSERT_TRUE(StartTV(&tv, "api34", Seed({{kFullPackage, 346, "ZentuTV-4.2-standard.apk"}})))
          << tv.error;
      const ProcessResult result = Install("ZentuTV-4.2.1-standard.apk");
      EXPECT_EQ(result.exit_status, 1) << c.why << result.err;
      EXPECT_EQ(result.out, c.out) << c.why << result.err;
      if (c.code_after >= 0) {
        EXPECT_EQ(CodeOnTV(tv, kFullPackage), c.code_after) << c.why;
      }
      if (c.tv_left_upload) {
        EXPECT_TRUE(tv.Logged(tvsim::WireEntry::Kind::kFault, "partial upload kept"))
            << c.why << ": the TV held part of the upload and left it";
      }
      EXPECT_TRUE(TemporaryFiles(tv).empty()) << c.why << ": the upload is removed";
      if (c.removed_over_fresh_link) {
        EXPECT_EQ(tv.ReceivedAnywhere(tvsim::kCommandConnect), 2u)
            << c.why << ": one more connection, only to remove the file";
      }
    });
  }
}

TEST_F(InstallCli, FailedUploadLeavesNothingBehind) {
  IN_PRIVATE_NET([&] {
    LanTV tv;
    tv.options.adbd.faults.fail_sync_send = true;
    tv.options.adbd.faults.keep_partial_uploads = true;  // only the client removes the file
    ASSERT_TRUE(StartTV(&tv, "api34", json::object())) << tv.error;
    const ProcessResult result = Install("ZentuTV-4.2.1-standard.apk");
    EXPECT_EQ(result.exit_status, 1) << result.err;
    EXPECT_EQ(result.out, "电视未完成接收 APK，请保持电视开机后重试。\n");
    EXPECT_EQ(CodeOnTV(tv, kFullPackage), 0);
    EXPECT_TRUE(tv.Logged(tvsim::WireEntry::Kind::kFault, "partial upload kept"))
        << "the TV left the failed upload in place";
    EXPECT_TRUE(TemporaryFiles(tv).empty()) << "removed after the failed upload";
  });
}

constexpr char kWebsiteLite[] = "/updates/ZentuTV-4.2.1-lite.apk";
constexpr char kGitHubLite[] =
    "https://github.com/Ostrel21/zentu-tv/releases/download/v4.2.1/ZentuTV-4.2.1-lite.apk";

// A catalog publishing one lite build with `digest`, served by both catalog hosts (the mirror's
// copy may disagree), with the two download copies given.
void PublishLite(ReleaseSite& site, const std::string& digest, const Bytes& website_copy,
                 const Bytes& github_copy, const std::string& mirror_digest = "") {
  auto catalog = [](const std::string& sha256) {
    return json{
        {"schema", 1},
        {"distribution", "independent"},
        {"version", "4.2.1"},
        {"packages",
         {{"lite",
           {{"sha256", sha256}, {"versionCode", 190}, {"minSdk", 14}, {"github", kGitHubLite}}}}}};
  };
  site.Put("zentutv.app", "/updates/independent.json", catalog(digest).dump());
  site.Put("raw.githubusercontent.com", "/Ostrel21/zentu-tv/main/website/updates/independent.json",
           catalog(mirror_digest.empty() ? digest : mirror_digest).dump());
  site.Put("zentutv.app", kWebsiteLite, website_copy);
  site.Put("github.com", std::string(kGitHubLite).substr(std::string("https://github.com").size()),
           github_copy);
}

// The upload percentages in the order stderr shows them.
std::vector<int> UploadPercents(const std::string& log) {
  const std::string prefix = "正在把 APK 传到电视 · ";
  std::vector<int> percents;
  for (size_t at = log.find(prefix); at != std::string::npos; at = log.find(prefix, at)) {
    at += prefix.size();
    percents.push_back(std::atoi(log.c_str() + at));
  }
  return percents;
}

TEST_F(InstallCli, CatalogInstallReportsEachStepInOrder) {
  struct Case {
    const char* why;
    bool website_serves_other_bytes;
    std::vector<std::string> extra;
  };
  const std::vector<Case> cases = {
      {"newest release", false, {}},
      {"website copy differs, GitHub's is taken", true, {}},
      {"picked from the catalogs by the command", false, {"--allow-edition-change"}}};
  // Big enough for several upload chunks, so the percentages show their steps.
  const Bytes lite = BigLite();
  ASSERT_GT(lite.size(), 150000u);
  for (const Case& c : cases) {
    IN_PRIVATE_NET([&] {
      ReleaseSite site;
      PublishLite(site, *InstallAPKSHA256(lite),
                  c.website_serves_other_bytes ? StandIn("ZentuTV-4.2-lite.apk") : lite, lite);
      ASSERT_TRUE(site.Start()) << c.why;
      LanTV tv;
      ASSERT_TRUE(StartTV(&tv, "api34", json::object())) << tv.error;
      const ProcessResult result = InstallEdition("lite", site, c.extra);
      EXPECT_EQ(result.exit_status, 0) << c.why << result.err;
      EXPECT_EQ(result.out, Proven("4.2.1")) << c.why << ": one completion, one final text";
      std::vector<std::string> order = {"正在读取官网和 GitHub 的正式版本…",
                                        "正在从官网下载并校验 ZentuTV…"};
      if (c.website_serves_other_bytes) order.push_back("正在从 GitHub 下载并校验 ZentuTV…");
      order.insert(order.end(),
                   {"正在连接电视并检查系统版本和处理器架构…",
                    "请在电视上确认「允许调试」，然后等连接完成。", "正在把 APK 传到电视 · 100%",
                    "电视正在安装 ZentuTV。如系统要求，请使用遥控器确认。"});
      EXPECT_TRUE(InOrder(result.err, order)) << c.why << "\n" << result.err;
      const std::vector<int> percents = UploadPercents(result.err);
      ASSERT_GE(percents.size(), 2u) << c.why << ": a multi-chunk upload reports steps\n"
                                     << result.err;
      // Steps of at least 20 points; the closing 100% comes whatever the last step was.
      int last = 0;
      for (size_t i = 0; i + 1 < percents.size(); ++i) {
        EXPECT_GE(percents[i], last + 20) << c.why << ": step " << i << "\n" << result.err;
        last = percents[i];
      }
      EXPECT_EQ(percents.back(), 100) << c.why;
      EXPECT_GT(percents.back(), last) << c.why;
      EXPECT_EQ(CodeOnTV(tv, kLitePackage), 190) << c.why;
      EXPECT_TRUE(TemporaryFiles(tv).empty()) << c.why;
    });
  }
}

// The live catalog publishes another file of lite 4.2.1 (same build number) than the pinned one
// the TV holds: both are official, and the installed one is kept.
TEST_F(InstallCli, SameBuildInAnotherPublishedFileIsKept) {
  const Bytes big = BigLite();
  const fs::path big_file = home_.path() / "published-lite.apk";
  std::ofstream(big_file, std::ios::binary)
      .write(reinterpret_cast<const char*>(big.data()), static_cast<std::streamsize>(big.size()));
  struct Case {
    const char* why;
    std::vector<std::string> source;
  };
  const std::vector<Case> cases = {
      {"newest release", {"--edition", "lite"}},
      {"picked file", {"--apk", big_file.string()}},
  };
  for (const Case& c : cases) {
    IN_PRIVATE_NET([&] {
      ReleaseSite site;
      PublishLite(site, *InstallAPKSHA256(big), big, big);
      ASSERT_TRUE(site.Start()) << c.why;
      LanTV tv;
      ASSERT_TRUE(StartTV(&tv, "api34", Seed({{kLitePackage, 190, "ZentuTV-4.2.1-lite.apk"}})))
          << tv.error;
      std::vector<std::string> args = {ZENTUTV_CLI_PATH, "install", std::string(kTVHost) + ":5555"};
      args.insert(args.end(), c.source.begin(), c.source.end());
      const std::vector<std::string> network = site.ResolveOptions();
      args.insert(args.end(), network.begin(), network.end());
      const ProcessResult result = Run(args);
      EXPECT_EQ(result.exit_status, 1) << c.why << result.err;
      EXPECT_EQ(result.out, std::string(kInstallSameBuild) + "\n") << c.why << result.err;
      EXPECT_FALSE(Opened(tv, "sync:")) << c.why << ": refused before any upload";
      EXPECT_EQ(Dump(tv)["files"].value(kLitePath, ""),
                Base64Encode(StandIn("ZentuTV-4.2.1-lite.apk")))
          << c.why << ": the installed file stays";
    });
  }
}

// An installed file no release knows: neither the built-in list nor the live catalogs, which
// are read for it, name its digest.
TEST_F(InstallCli, UnpublishedInstalledFileIsNotIdentified) {
  IN_PRIVATE_NET([&] {
    ReleaseSite site;
    const Bytes lite = StandIn("ZentuTV-4.2.1-lite.apk");
    PublishLite(site, *InstallAPKSHA256(lite), lite, lite);
    ASSERT_TRUE(site.Start());
    LanTV tv;
    json seed = Seed({{kLitePackage, 190, "ZentuTV-4.2.1-lite.apk"}});
    const Bytes unpublished = BigLite();
    seed["files"][kLitePath] = Base64Encode(unpublished);
    ASSERT_TRUE(StartTV(&tv, "api34", seed)) << tv.error;
    std::vector<std::string> extra = site.ResolveOptions();
    const ProcessResult result = Install("ZentuTV-4.2.1-lite.apk", extra);
    EXPECT_EQ(result.exit_status, 1) << result.err;
    EXPECT_EQ(result.out, std::string(kInstallUnidentified) + "\n") << result.err;
    EXPECT_FALSE(Opened(tv, "sync:")) << "refused before any upload";
    EXPECT_EQ(Dump(tv)["files"].value(kLitePath, ""), Base64Encode(unpublished))
        << "the installed file stays";
    const std::vector<std::string> requests = site.Requests();
    EXPECT_NE(std::find(requests.begin(), requests.end(), "zentutv.app/updates/independent.json"),
              requests.end())
        << "the live catalogs were asked about the installed file";
  });
}

TEST_F(InstallCli, NoBytesWithThePublishedDigestStopBeforeTheTV) {
  struct Case {
    const char* why;
    bool catalogs_served;
    bool catalogs_disagree;
    std::vector<std::string> extra;
    std::string out;
  };
  const std::string unavailable = std::string(kCatalogUnavailable) + "\n";
  const std::string inconsistent = std::string(kCatalogInconsistent) + "\n";
  const std::string no_match = std::string(kNoMatchingDownload) + "\n";
  const std::vector<Case> cases = {
      {"no catalog can be read", false, false, {}, unavailable},
      {"no catalog can be read, record picked by the command",
       false,
       false,
       {"--allow-edition-change"},
       unavailable},
      {"the catalogs disagree", true, true, {}, inconsistent},
      {"no copy has the digest", true, false, {}, no_match},
      {"no copy has the digest, record picked by the command",
       true,
       false,
       {"--allow-edition-change"},
       no_match},
  };
  const Bytes lite = StandIn("ZentuTV-4.2.1-lite.apk");
  const Bytes other = StandIn("ZentuTV-4.2-lite.apk");
  for (const Case& c : cases) {
    IN_PRIVATE_NET([&] {
      ReleaseSite site;
      if (c.catalogs_served) {
        // Both copies are real APKs, only not the published ones.
        PublishLite(site, *InstallAPKSHA256(lite), other, other,
                    c.catalogs_disagree ? std::string(64, 'f') : "");
      }
      ASSERT_TRUE(site.Start()) << c.why;
      LanTV tv;
      ASSERT_TRUE(StartTV(&tv, "api34", json::object())) << tv.error;
      const ProcessResult result = InstallEdition("lite", site, c.extra);
      EXPECT_EQ(result.exit_status, 1) << c.why << result.err;
      EXPECT_EQ(result.out, c.out) << c.why << result.err;
      EXPECT_NE(result.err.find("正在读取官网和 GitHub 的正式版本…"), std::string::npos) << c.why;
      EXPECT_EQ(result.err.find("正在连接电视"), std::string::npos) << c.why << result.err;
      EXPECT_TRUE(tv.simulator.wire_log().Snapshot().empty()) << c.why << ": the TV saw nothing";
      EXPECT_EQ(CodeOnTV(tv, kLitePackage), 0) << c.why;
    });
  }
}

TEST_F(InstallCli, UsageErrorsExitTwo) {
  const std::string tv = std::string(kTVHost) + ":5555";
  const std::vector<std::vector<std::string>> cases = {
      {ZENTUTV_CLI_PATH, "install", tv},
      {ZENTUTV_CLI_PATH, "install", tv, "--edition", "standard", "--apk", "x.apk"},
      {ZENTUTV_CLI_PATH, "install", tv, "--edition", "premium"},
      {ZENTUTV_CLI_PATH, "install", "nohost", "--edition", "standard"},
  };
  for (const auto& args : cases) {
    const ProcessResult result = Run(args);
    EXPECT_EQ(result.exit_status, 2) << args.back() << result.err;
    EXPECT_TRUE(result.out.empty()) << result.out;
  }
}

}  // namespace
}  // namespace zentutv
