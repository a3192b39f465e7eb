// `zentutv restore` and `zentutv uninstall` against a simulated TV with the official stand-in
// installed as home and its guard running: what the user reads, the exit status, and what the
// TV kept afterwards.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/bytes.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"
#include "tests/tv/stand_in.h"
#include "tests/tv/tv_in_lan.h"

namespace zentutv {
namespace {

using nlohmann::json;

constexpr char kStandardPath[] = "/data/app/app.zentutv.launcher-AbC123/base.apk";
constexpr char kStandardHome[] = "app.zentutv.launcher/app.vintrel.tv.MainActivity";
constexpr char kStandardGuard[] = "app.zentutv.launcher/app.vintrel.tv.guard.HomeGuardService";
constexpr char kLiteGuard[] = "app.zentutv.launcher.lite/app.vintrel.tv.lite.LiteHomeGuard";
constexpr char kTVLauncher[] =
    "com.google.android.tvlauncher/com.google.android.tvlauncher.MainActivity";
constexpr char kOtherService[] = "com.vendor.a11y/com.vendor.a11y.Reader";

constexpr char kSameTVUnproven[] = "无法核实原来的电视和 ZentuTV 版别，请刷新后再试。";
constexpr char kNotReady[] = "请先恢复并打开原厂桌面，确认 ZentuTV 守护已关闭，再重新检查。";

// The official standard edition installed as the user's home, its guard and a vendor
// service enabled; `services` replaces the enabled list.
json StandardAsHome(const std::string& services = std::string(kOtherService) + ":" +
                                                  kStandardGuard) {
  return {{"packages",
           {{{"name", "app.zentutv.launcher"},
             {"users", {0}},
             {"apks", {kStandardPath}},
             {"home_activities", {kStandardHome}},
             {"accessibility_services", {kStandardGuard}}}}},
          {"files", {{kStandardPath, StandIn("4.2.1-standard")}}},
          {"preferred_home", {{"0", kStandardHome}}},
          {"resumed_activity", kStandardHome},
          {"secure_settings",
           {{"0",
             {{"android_id", "0123456789abcdef"},
              {"accessibility_enabled", "1"},
              {"enabled_accessibility_services", services}}}}}};
}

// The same TV after a restore: the factory home chosen and in front, no guard enabled.
json Restored() {
  json seed = StandardAsHome(kOtherService);
  seed["preferred_home"]["0"] = kTVLauncher;
  seed["resumed_activity"] = kTVLauncher;
  return seed;
}

class RecoverCli : public ::testing::Test {
 protected:
  bool StartTV(LanTV* tv, const json& seed) {
    const auto file = home_.path() / "seed.json";
    std::ofstream(file) << seed.dump();
    tv->options.seed = file;
    return tv->Start();
  }

  ProcessResult Run(std::vector<std::string> args) {
    std::vector<std::string> env = HomeEnvironment(home_.path());
    env.push_back("ZENTUTV_KEYCHAIN=files");
    args.insert(args.begin(), ZENTUTV_CLI_PATH);
    return RunProcess(std::move(args), std::move(env), home_.path());
  }

  // A state file as `zentutv state --json` would have printed it.
  std::string StateFile(const json& state) {
    const auto file = home_.path() / "shown.json";
    std::ofstream(file) << state.dump();
    return file.string();
  }

  TempDir home_;
};

const std::string kAddress = std::string(kTVHost) + ":5555";

json Dump(const LanTV& tv) {
  return json::parse(tv.simulator.device().tv().DumpJSON(), nullptr, false);
}

// The shell commands the TV received, in order (the start of each, as the wire log keeps it).
std::vector<std::string> Shells(const LanTV& tv) {
  std::vector<std::string> shells;
  for (const tvsim::WireEntry& entry : tv.simulator.wire_log().Snapshot()) {
    if (entry.kind == tvsim::WireEntry::Kind::kReceived && entry.command == kCommandOPEN &&
        entry.preview.rfind("shell:", 0) == 0) {
      shells.push_back(entry.preview);
    }
  }
  return shells;
}

bool InstalledFor(const json& dump, const std::string& name, int user) {
  for (const json& package : dump["packages"]) {
    if (package["name"] != name) continue;
    for (const json& id : package["users"]) {
      if (id == user) return true;
    }
  }
  return false;
}

size_t IndexOf(const std::vector<std::string>& shells, const std::string& start) {
  for (size_t i = 0; i < shells.size(); ++i) {
    if (shells[i].rfind("shell:" + start, 0) == 0) return i;
  }
  return shells.size();
}

TEST_F(RecoverCli, RestoreBringsTheFactoryHomeBackInOrderAndKeepsOtherServices) {
  IN_PRIVATE_NET([&] {
    LanTV tv;
    ASSERT_TRUE(StartTV(&tv, StandardAsHome())) << tv.error;
    const ProcessResult restore = Run({"restore", kAddress});
    EXPECT_EQ(restore.exit_status, 0) << restore.err;
    EXPECT_EQ(restore.out, "已核实原厂桌面显示在前台，ZentuTV 已保留。\n");
    for (const char* progress : {"正在核对电视、原厂桌面和 ZentuTV 安装包…", "正在恢复原厂桌面…"}) {
      EXPECT_NE(restore.err.find(progress), std::string::npos) << restore.err;
    }
    const std::vector<std::string> shells = Shells(tv);
    const size_t set_home = IndexOf(shells, "cmd package set-home-activity");
    const size_t guard_off = IndexOf(shells, "settings --user 0 put secure");
    const size_t to_front = IndexOf(shells, "am start -W --user 0 -n");
    EXPECT_LT(set_home, guard_off) << "the home is chosen before the guard goes";
    EXPECT_LT(guard_off, to_front) << "the guard stops before the home comes to the front";
    EXPECT_LT(to_front, shells.size());

    const json dump = Dump(tv);
    EXPECT_EQ(dump["preferred_home"]["0"], kTVLauncher);
    EXPECT_EQ(dump["resumed_activity"], kTVLauncher);
    EXPECT_EQ(dump["secure_settings"]["0"]["enabled_accessibility_services"], kOtherService)
        << "only the own guard leaves the list";
    EXPECT_TRUE(InstalledFor(dump, "app.zentutv.launcher", 0)) << "ZentuTV stays";
  });
}

// A factory home that is a nested class: its `$` would be expanded by the TV's shell, so
// the component goes to the TV in single quotes, and the TV ends up on exactly that one.
TEST_F(RecoverCli, RestoreTakesAFactoryHomeWithADollarSignLiterally) {
  IN_PRIVATE_NET([&] {
    constexpr char kVendorHome[] = "com.vendor.home/com.vendor.home.Launcher$Home";
    LanTV tv;
    json seed = StandardAsHome();
    // the vendor's launcher is the only factory home
    seed["packages"].push_back(
        {{"name", "com.google.android.tvlauncher"}, {"home_activities", json::array()}});
    seed["packages"].push_back({{"name", "com.vendor.home"},
                                {"system", true},
                                {"apks", {"/system/app/VendorHome/VendorHome.apk"}},
                                {"home_activities", {kVendorHome}}});
    ASSERT_TRUE(StartTV(&tv, seed)) << tv.error;
    const ProcessResult restore = Run({"restore", kAddress});
    EXPECT_EQ(restore.exit_status, 0) << restore.out << restore.err;
    EXPECT_EQ(restore.out, "已核实原厂桌面显示在前台，ZentuTV 已保留。\n");
    const json dump = Dump(tv);
    EXPECT_EQ(dump["preferred_home"]["0"], kVendorHome);
    EXPECT_EQ(dump["resumed_activity"], kVendorHome);
  });
}

// Nothing is written unless the TV is provably the one the user was shown.
TEST_F(RecoverCli, AnotherTVOrNoIdentityChangesNothing) {
  IN_PRIVATE_NET([&] {
    LanTV tv;
    json seed = StandardAsHome();
    ASSERT_TRUE(StartTV(&tv, seed)) << tv.error;
    const std::string other_tv =
        StateFile({{"deviceIdentity", "c29tZSBvdGhlciB0ZWxldmlzaW9uIGlkZW50aXR5IQ=="},
                   {"originalHome", kTVLauncher}});
    for (const char* mode : {"restore", "uninstall"}) {
      SCOPED_TRACE(mode);
      std::vector<std::string> args = {mode, kAddress, "--state", other_tv};
      if (std::string(mode) == "uninstall") args.insert(args.begin() + 2, "standard");
      const ProcessResult result = Run(args);
      EXPECT_EQ(result.exit_status, 1) << result.err;
      EXPECT_EQ(result.out, std::string(kSameTVUnproven) + "\n");
    }
    const json dump = Dump(tv);
    EXPECT_EQ(dump["preferred_home"]["0"], kStandardHome);
    EXPECT_EQ(dump["secure_settings"]["0"]["enabled_accessibility_services"],
              std::string(kOtherService) + ":" + kStandardGuard);
    EXPECT_TRUE(InstalledFor(dump, "app.zentutv.launcher", 0));
    for (const std::string& shell : Shells(tv)) {
      EXPECT_EQ(shell.find(" put "), std::string::npos) << shell;
      EXPECT_EQ(shell.find("set-home"), std::string::npos) << shell;
    }
  });
  // No identity: an Android ID of zeros, or Android 4.1, which has no `settings` to read it.
  for (const char* profile : {"api34", "api16"}) {
    for (const char* mode : {"restore", "uninstall"}) {
      IN_PRIVATE_NET([&] {
        SCOPED_TRACE(std::string(profile) + " " + mode);  // the body runs on a thread of its own
        LanTV tv;
        tv.options.android.profile = profile;
        json seed = StandardAsHome();
        seed["secure_settings"]["0"]["android_id"] = "0000000000000000";
        ASSERT_TRUE(StartTV(&tv, seed)) << tv.error;
        std::vector<std::string> args = {mode, kAddress};
        if (std::string(mode) == "uninstall") args.push_back("standard");
        const ProcessResult result = Run(args);
        EXPECT_EQ(result.exit_status, 1) << result.err;
        EXPECT_EQ(result.out, std::string(kSameTVUnproven) + "\n");
        const json dump = Dump(tv);
        EXPECT_EQ(dump["preferred_home"]["0"], kStandardHome);
        EXPECT_TRUE(InstalledFor(dump, "app.zentutv.launcher", 0));
        for (const std::string& shell : Shells(tv)) {
          for (const char* write : {" put ", "set-home", "am start", "pm uninstall"}) {
            EXPECT_EQ(shell.find(write), std::string::npos) << shell;
          }
        }
      });
    }
  }
}

// A step the TV accepts and drops ends the restore there, with the TV as that step left it.
TEST_F(RecoverCli, RestoreEndsAtTheStepTheTVDropped) {
  const std::string both = std::string(kOtherService) + ":" + kStandardGuard;
  struct Row {
    const char* why;
    const char* ignored;
    bool home_page;
    const char* message;
    const char* preferred;
    const char* resumed;
    std::string services;
  };
  const Row rows[] = {
      {"a dropped set-home, the home settings page opened", "shell:cmd package set-home-activity",
       true, "请在电视上选回原厂桌面，然后在手机上重新检查。", kStandardHome,
       "com.android.tv.settings/com.android.tv.settings.HomeSettingsActivity", both},
      {"a dropped set-home, no page to open", "shell:cmd package set-home-activity", false,
       "电视未确认原厂桌面，请在电视的默认应用设置中选回原厂桌面。", kStandardHome, kStandardHome,
       both},
      {"a dropped guard removal", "shell:settings --user 0 put secure", false,
       "已选回原厂桌面。请在电视上关闭该版 ZentuTV 守护，再重新检查。", kTVLauncher, kStandardHome,
       both},
      {"a dropped start of the factory home", "shell:am start -W", false,
       "系统已选择原厂桌面。请在电视上打开它，再重新检查。", kTVLauncher, kStandardHome,
       kOtherService},
  };
  for (const Row& row : rows) {
    IN_PRIVATE_NET([&] {
      SCOPED_TRACE(row.why);  // the body runs on a thread of its own
      LanTV tv;
      tv.options.adbd.faults.ignored = {{row.ignored, 1}};
      json seed = StandardAsHome();
      if (row.home_page) {
        seed["settings_activities"] = {
            {"android.settings.HOME_SETTINGS", "com.android.tv.settings/.HomeSettingsActivity"}};
      }
      ASSERT_TRUE(StartTV(&tv, seed)) << tv.error;
      const ProcessResult restore = Run({"restore", kAddress});
      EXPECT_EQ(restore.exit_status, 1) << restore.err;
      EXPECT_EQ(restore.out, std::string(row.message) + "\n");
      const json dump = Dump(tv);
      EXPECT_EQ(dump["preferred_home"]["0"], row.preferred);
      EXPECT_EQ(dump["resumed_activity"], row.resumed);
      EXPECT_EQ(dump["secure_settings"]["0"]["enabled_accessibility_services"], row.services);
    });
  }
}

// Without --edition the restore acts on the TV's first installed edition, here the lite one.
TEST_F(RecoverCli, RestoreTakesTheInstalledEditionWithoutEdition) {
  IN_PRIVATE_NET([&] {
    const std::string lite_path = "/data/app/app.zentutv.launcher.lite-XyZ789/base.apk";
    const std::string lite_home = "app.zentutv.launcher.lite/app.vintrel.tv.lite.HomeActivity";
    LanTV tv;
    const json seed = {
        {"packages",
         {{{"name", "app.zentutv.launcher.lite"},
           {"users", {0}},
           {"apks", {lite_path}},
           {"home_activities", {lite_home}},
           {"accessibility_services", {kLiteGuard}}}}},
        {"files", {{lite_path, StandIn("4.2.1-lite")}}},
        {"preferred_home", {{"0", lite_home}}},
        {"resumed_activity", lite_home},
        {"secure_settings",
         {{"0",
           {{"android_id", "0123456789abcdef"},
            {"accessibility_enabled", "1"},
            {"enabled_accessibility_services", std::string(kLiteGuard) + ":" + kOtherService}}}}}};
    ASSERT_TRUE(StartTV(&tv, seed)) << tv.error;
    const ProcessResult restore = Run({"restore", kAddress});
    EXPECT_EQ(restore.exit_status, 0) << restore.out << restore.err;
    EXPECT_EQ(restore.out, "已核实原厂桌面显示在前台，ZentuTV 已保留。\n");
    const json dump = Dump(tv);
    EXPECT_EQ(dump["resumed_activity"], kTVLauncher);
    EXPECT_EQ(dump["secure_settings"]["0"]["enabled_accessibility_services"], kOtherService)
        << "the lite guard is the restored edition's own";
  });
  IN_PRIVATE_NET([&] {
    LanTV tv;
    ASSERT_TRUE(StartTV(&tv, json::object())) << tv.error;
    const ProcessResult none = Run({"restore", kAddress});
    EXPECT_EQ(none.exit_status, 1) << none.err;
    EXPECT_EQ(none.out, "尚未安装 ZentuTV\n");
  });
}

// Restoring the standard edition leaves the lite guard alone; uninstalling then waits for it.
TEST_F(RecoverCli, TheLiteGuardStaysThroughAStandardRestoreAndBlocksTheUninstall) {
  IN_PRIVATE_NET([&] {
    LanTV tv;
    json seed = StandardAsHome(std::string(kLiteGuard) + ":" + kStandardGuard);
    seed["packages"].push_back({{"name", "app.zentutv.launcher.lite"},
                                {"users", {0}},
                                {"accessibility_services", {kLiteGuard}}});
    ASSERT_TRUE(StartTV(&tv, seed)) << tv.error;
    const ProcessResult restore = Run({"restore", kAddress});
    EXPECT_EQ(restore.exit_status, 0) << restore.err;
    EXPECT_EQ(restore.out, "已核实原厂桌面显示在前台，ZentuTV 已保留。\n");
    EXPECT_EQ(Dump(tv)["secure_settings"]["0"]["enabled_accessibility_services"], kLiteGuard);

    const ProcessResult uninstall = Run({"uninstall", kAddress, "standard"});
    EXPECT_EQ(uninstall.exit_status, 1) << uninstall.err;
    EXPECT_EQ(uninstall.out, std::string(kNotReady) + "\n");
    EXPECT_TRUE(InstalledFor(Dump(tv), "app.zentutv.launcher", 0));
  });
}

TEST_F(RecoverCli, UninstallWaitsForTheRestoreAndThenRemovesOnlyForTheCurrentUser) {
  IN_PRIVATE_NET([&] {
    LanTV tv;
    tv.options.android.multi_user = true;
    json seed = StandardAsHome();
    seed["packages"][0]["users"] = {0, 10};
    // "pm list packages app.zentutv.launcher" lists the lite package too
    seed["packages"].push_back({{"name", "app.zentutv.launcher.lite"}, {"users", {0}}});
    ASSERT_TRUE(StartTV(&tv, seed)) << tv.error;
    const ProcessResult early = Run({"uninstall", kAddress, "standard"});
    EXPECT_EQ(early.exit_status, 1) << early.err;
    EXPECT_EQ(early.out, std::string(kNotReady) + "\n")
        << "ZentuTV is still home and its guard runs";
    EXPECT_TRUE(InstalledFor(Dump(tv), "app.zentutv.launcher", 0));

    const ProcessResult restore = Run({"restore", kAddress});
    ASSERT_EQ(restore.exit_status, 0) << restore.out << restore.err;
    const ProcessResult uninstall = Run({"uninstall", kAddress, "standard"});
    EXPECT_EQ(uninstall.exit_status, 0) << uninstall.err;
    EXPECT_EQ(uninstall.out, "电视已确认当前用户卸载 ZentuTV。\n");
    EXPECT_NE(uninstall.err.find("正在为当前电视用户卸载 ZentuTV…"), std::string::npos);
    const json dump = Dump(tv);
    EXPECT_FALSE(InstalledFor(dump, "app.zentutv.launcher", 0));
    EXPECT_TRUE(InstalledFor(dump, "app.zentutv.launcher", 10)) << "the other user keeps it";
    EXPECT_TRUE(InstalledFor(dump, "app.zentutv.launcher.lite", 0));
  });
}

// Uninstalling waits for the factory home in front and the same APK, and reports only what
// the TV proved.
TEST_F(RecoverCli, UninstallRefusesOrStaysUnprovenUnlessTheTVConfirms) {
  const char* again = "/data/local/tmp/again.apk";
  json home_default = Restored();
  home_default["preferred_home"]["0"] = kStandardHome;
  home_default["resumed_activity"] = kStandardHome;
  json zentutv_in_front = Restored();
  zentutv_in_front["resumed_activity"] = kStandardHome;
  json guard_on = Restored();
  guard_on["secure_settings"]["0"]["enabled_accessibility_services"] =
      std::string(kOtherService) + ":" + kStandardGuard;
  json reinstall = Restored();
  reinstall["files"][again] = StandIn("4.2.1-standard");
  reinstall["packages"][0]["signer"] = "zentutv-standin";  // the stand-in's, so it may replace
  struct Row {
    const char* why;
    json seed;
    std::vector<tvsim::RunBefore> run_before;
    std::vector<tvsim::FaultTarget> ignored;
    const char* message;
  };
  const Row rows[] = {
      {"ZentuTV still the default home", home_default, {}, {}, kNotReady},
      {"ZentuTV in front of the chosen factory home", zentutv_in_front, {}, {}, kNotReady},
      {"its guard still on behind the factory home", guard_on, {}, {}, kNotReady},
      // after the front check, before the APK is compared again
      {"a reinstall during the checks",
       reinstall,
       {{{"shell:dumpsys activity activities", 1}, std::string("pm install -r ") + again}},
       {},
       kNotReady},
      {"\"Success\" with the package still listed",
       Restored(),
       {},
       {{"shell:pm uninstall", 1}},
       "暂未核实卸载结果，请回到电视应用列表或刷新助手查看。"},
  };
  for (const Row& row : rows) {
    IN_PRIVATE_NET([&] {
      SCOPED_TRACE(row.why);  // the body runs on a thread of its own
      LanTV tv;
      tv.options.adbd.faults.run_before = row.run_before;
      tv.options.adbd.faults.ignored = row.ignored;
      ASSERT_TRUE(StartTV(&tv, row.seed)) << tv.error;
      const ProcessResult uninstall = Run({"uninstall", kAddress, "standard"});
      EXPECT_EQ(uninstall.exit_status, 1) << uninstall.err;
      EXPECT_EQ(uninstall.out, std::string(row.message) + "\n");
      const json dump = Dump(tv);
      EXPECT_TRUE(InstalledFor(dump, "app.zentutv.launcher", 0));
      if (!row.run_before.empty()) {
        for (const json& package : dump["packages"]) {
          if (package["name"] != "app.zentutv.launcher") continue;
          EXPECT_NE(package["apks"][0], kStandardPath) << "the TV reinstalled it";
        }
      }
      const bool asked = IndexOf(Shells(tv), "pm uninstall") < Shells(tv).size();
      EXPECT_EQ(asked, !row.ignored.empty()) << "only a ready TV is asked to uninstall";
    });
  }
}

// A factory home other than the one shown: restore asks the user to choose on the TV, opening
// the home settings page where the TV has one; nothing is written either way.
TEST_F(RecoverCli, AChangedFactoryHomeSendsTheUserToTheHomeSettings) {
  struct Row {
    const char* why;
    bool home_page;
    const char* message;
  };
  const Row rows[] = {
      {"the TV has a home settings page", true, "请在电视上选择并打开原厂桌面，再回到助手刷新。"},
      {"no page to open", false, "需要先在电视上选择并打开原厂桌面，再回到助手刷新。"},
  };
  for (const Row& row : rows) {
    IN_PRIVATE_NET([&] {
      SCOPED_TRACE(row.why);  // the body runs on a thread of its own
      LanTV tv;
      json seed = StandardAsHome();
      if (row.home_page) {
        seed["settings_activities"] = {
            {"android.settings.HOME_SETTINGS", "com.android.tv.settings/.HomeSettingsActivity"}};
      }
      ASSERT_TRUE(StartTV(&tv, seed)) << tv.error;
      const ProcessResult read = Run({"state", kAddress, "--json"});
      ASSERT_EQ(read.exit_status, 0) << read.err;
      json shown = json::parse(read.out, nullptr, false);
      ASSERT_EQ(shown["originalHome"], kTVLauncher);
      shown["originalHome"] = "com.vendor.home/com.vendor.home.Home";
      const ProcessResult restore = Run({"restore", kAddress, "--state", StateFile(shown)});
      EXPECT_EQ(restore.exit_status, 1) << restore.err;
      EXPECT_EQ(restore.out, std::string(row.message) + "\n");
      const json dump = Dump(tv);
      EXPECT_EQ(dump["preferred_home"]["0"], kStandardHome);
      EXPECT_EQ(dump["resumed_activity"],
                row.home_page
                    ? "com.android.tv.settings/com.android.tv.settings.HomeSettingsActivity"
                    : kStandardHome);
      EXPECT_EQ(dump["secure_settings"]["0"]["enabled_accessibility_services"],
                std::string(kOtherService) + ":" + kStandardGuard);
    });
  }
}

TEST_F(RecoverCli, UsageErrors) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"uninstall", kAddress},
           {"uninstall", kAddress, "deluxe"},
           {"restore", "no-port"},
           {"restore", kAddress, "--state", "/nonexistent/state.json"}}) {
    const ProcessResult result = Run(args);
    EXPECT_EQ(result.exit_status, 2) << args.back() << ": " << result.err;
    EXPECT_EQ(result.out, "") << args.back();
  }
  for (const char* command : {"restore", "uninstall"}) {
    const ProcessResult help = Run({command, "--help"});
    EXPECT_EQ(help.exit_status, 0) << command;
    EXPECT_NE(help.out.find("cannot notice a TV that was swapped"), std::string::npos) << help.out;
  }
}

}  // namespace
}  // namespace zentutv
