// `zentutv home`, `open-settings`, `guard` and `install --then home|guard` as a user runs them,
// against simulated TVs in a private network: texts, exit statuses, what the TV was asked
// and what it kept.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/bytes.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"
#include "tests/tv/tv_in_lan.h"

namespace zentutv {
namespace {

using nlohmann::json;

constexpr char kStandardPath[] = "/data/app/app.zentutv.launcher-AbC123/base.apk";
constexpr char kStandardPackage[] = "app.zentutv.launcher";
constexpr char kStandardHome[] = "app.zentutv.launcher/app.vintrel.tv.MainActivity";
constexpr char kStandardGuard[] = "app.zentutv.launcher/app.vintrel.tv.guard.HomeGuardService";
constexpr char kStandardCopy[] = "/data/local/tmp/again.apk";
constexpr char kLitePath[] = "/data/app/app.zentutv.launcher.lite-Lt02/base.apk";
constexpr char kAddress[] = "192.168.77.2:5555";

json Standard(bool official = true) {
  json package = {{"name", kStandardPackage},
                  {"users", {0}},
                  {"home_activities", {kStandardHome}},
                  {"accessibility_services", {kStandardGuard}}};
  if (official) package["apks"] = {kStandardPath};
  return package;
}

class DesktopCli : public ::testing::Test {
 protected:
  static std::string StandInPath(const std::string& name) {
    return std::string(ZENTUTV_STANDINS_DIR) + "/ZentuTV-" + name + ".apk";
  }

  // A TV at 192.168.77.2:5555 with `seed` over `profile`; an official standard build at
  // kStandardPath unless `official` is false. Inside the private network.
  bool StartTV(LanTV* tv, json seed, bool official = true, const std::string& profile = "api34") {
    if (official) {
      std::ifstream in(StandInPath("4.2.1-standard"), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
      seed["files"][kStandardPath] = Base64Encode(AsBytes(bytes));
    }
    const auto file = tv->dir.path() / "seed.json";
    std::ofstream(file) << seed.dump();
    tv->options.seed = file;
    tv->options.android.profile = profile;
    return tv->Start();
  }

  // The CLI with the official catalogs on a closed local port, so a proof that needs them
  // fails at once without anything leaving the test's network.
  ProcessResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), ZENTUTV_CLI_PATH);
    std::vector<std::string> env = HomeEnvironment(home_.path());
    env.push_back("ZENTUTV_KEYCHAIN=files");
    std::string resolve = "ZENTUTV_RESOLVE=";
    for (const char* host :
         {"zentutv.app", "github.com", "raw.githubusercontent.com", "api.github.com",
          "objects.githubusercontent.com", "release-assets.githubusercontent.com"}) {
      resolve += std::string(resolve.back() == '=' ? "" : ",") + host + "=127.0.0.1:1";
    }
    env.push_back(resolve);
    return RunProcess(std::move(args), std::move(env), home_.path());
  }

  static json Dump(const LanTV& tv) {
    return json::parse(tv.simulator.device().tv().DumpJSON(), nullptr, false);
  }

  static bool Asked(const LanTV& tv, const std::string& text) {
    for (const tvsim::WireEntry& entry : tv.simulator.wire_log().Snapshot()) {
      if (entry.kind == tvsim::WireEntry::Kind::kReceived && entry.command == kCommandOPEN &&
          entry.service.find(text) != std::string::npos) {
        return true;
      }
    }
    return false;
  }

  TempDir home_;
};

TEST_F(DesktopCli, UsageErrorsExitTwoBeforeAnyConnection) {
  const std::vector<std::vector<std::string>> cases = {
      {"home"},
      {"home", "192.168.77.2"},
      {"home", kAddress, "--edition", "premium"},
      {"open-settings", kAddress},
      {"open-settings", kAddress, "notifications"},
      {"guard", kAddress},
      {"guard", kAddress, "toggle", "accessibility"},
      {"guard", kAddress, "check", "battery"},
      {"guard", kAddress, "check", "notifications"},
      {"guard", kAddress, "check", "usage", "--edition", "all"},
      {"install", kAddress, "--edition", "lite", "--then", "desktop"},
      {"install", kAddress, "--edition", "lite", "--then", "guard", "home"},
      // the guard edition is never offered as a home
      {"install", kAddress, "--edition", "guard", "--then", "home"},
  };
  for (const std::vector<std::string>& args : cases) {
    const ProcessResult result = Run(args);
    EXPECT_EQ(result.exit_status, 2) << ::testing::PrintToString(args) << result.err;
    EXPECT_EQ(result.out, "") << ::testing::PrintToString(args);
  }
}

// Without --edition the command acts on the first edition the TV has, or says there is none.
TEST_F(DesktopCli, HomeSetsAndVerifiesTheInstalledEdition) {
  IN_PRIVATE_NET([&] {
    {
      LanTV tv;
      ASSERT_TRUE(StartTV(&tv, {{"packages", {Standard()}}})) << tv.error;
      const ProcessResult home = Run({"home", kAddress});
      EXPECT_EQ(home.exit_status, 0) << home.err;
      EXPECT_EQ(home.out,
                "已核实当前用户的系统默认桌面为 ZentuTV。可以用遥控器按 Home 键确认实际表现。\n");
      EXPECT_NE(home.err.find("正在核对目标电视和当前用户…"), std::string::npos) << home.err;
      EXPECT_EQ(Dump(tv)["preferred_home"]["0"], kStandardHome);
    }
    {
      LanTV tv;
      ASSERT_TRUE(StartTV(&tv, json::object(), false)) << tv.error;
      for (std::vector<std::string> args : {std::vector<std::string>{"home", kAddress},
                                            {"open-settings", kAddress, "home"},
                                            {"guard", kAddress, "check", "accessibility"}}) {
        const ProcessResult none = Run(args);
        EXPECT_EQ(none.exit_status, 1) << none.err;
        EXPECT_EQ(none.out, "尚未安装 ZentuTV\n");
      }
      const ProcessResult none_json = Run({"guard", kAddress, "check", "usage", "--json"});
      EXPECT_EQ(none_json.exit_status, 1) << none_json.err;
      EXPECT_EQ(json::parse(none_json.out, nullptr, false), (json{{"message", "尚未安装 ZentuTV"}}))
          << none_json.out;
    }
  });
}

// A set-home the TV drops: exit 1 with the fallback text, the home page left open.
TEST_F(DesktopCli, ADroppedHomeFailsAndLeavesThePageOpen) {
  IN_PRIVATE_NET([&] {
    LanTV tv;
    tv.options.adbd.faults.ignored = {{"shell:cmd package set-home-activity", 1}};
    const json pages = {{"android.settings.HOME_SETTINGS", "com.android.tv.settings/.Home"}};
    ASSERT_TRUE(StartTV(&tv, {{"packages", {Standard()}}, {"settings_activities", pages}}))
        << tv.error;
    const ProcessResult home = Run({"home", kAddress, "--edition", "standard"});
    EXPECT_EQ(home.exit_status, 1);
    EXPECT_EQ(home.out,
              "电视未确认自动切换。已尝试打开默认桌面设置，请用遥控器选 ZentuTV 后刷新。\n");
    const json dump = Dump(tv);
    EXPECT_NE(dump["preferred_home"].value("0", ""), kStandardHome) << "the TV kept no home";
    EXPECT_EQ(dump["resumed_activity"], "com.android.tv.settings/com.android.tv.settings.Home");
  });
}

TEST_F(DesktopCli, OpenSettingsExitsZeroOnlyWhenThePageOpened) {
  IN_PRIVATE_NET([&] {
    LanTV tv;
    ASSERT_TRUE(StartTV(&tv, {{"packages", {Standard()}}})) << tv.error;
    const ProcessResult accessibility = Run({"open-settings", kAddress, "accessibility"});
    EXPECT_EQ(accessibility.exit_status, 0) << accessibility.err;
    EXPECT_EQ(accessibility.out,
              "已在电视打开无障碍设置。用遥控器开启 ZentuTV 桌面守护，再回到手机刷新状态。\n");
    // api34 has no home settings page unless seeded
    const ProcessResult home = Run({"open-settings", kAddress, "home"});
    EXPECT_EQ(home.exit_status, 1);
    EXPECT_EQ(home.out,
              "电视未提供可远程打开的默认桌面入口。请在电视的默认应用或桌面设置中查看可选桌面。\n");
    EXPECT_TRUE(Asked(tv, "shell:am start -W --user 0 -a"));
  });
}

// A guard permission's page: the label in the progress and the text, exit 0 only when a page
// opened, and --edition as the other desktop commands take it.
TEST_F(DesktopCli, OpenSettingsOpensAGuardPermissionsPage) {
  IN_PRIVATE_NET([&] {
    {
      LanTV tv;
      ASSERT_TRUE(StartTV(&tv, {{"packages", {Standard()}}})) << tv.error;
      const ProcessResult notification = Run({"open-settings", kAddress, "notification"});
      EXPECT_EQ(notification.exit_status, 0) << notification.err;
      EXPECT_EQ(notification.out,
                "已在电视打开相关设置。请用遥控器查看「通知使用权」，完成后在手机上刷新。\n");
      EXPECT_NE(notification.err.find("正在打开电视上的设置页面（通知使用权）"), std::string::npos)
          << notification.err;
      EXPECT_EQ(Dump(tv)["resumed_activity"],
                "com.android.tv.settings/"
                "com.android.tv.settings.device.apps.specialaccess.NotificationAccessActivity");

      // the published build is proven, so ZentuTV's own activity comes up
      const ProcessResult recovery =
          Run({"open-settings", kAddress, "recovery", "--edition", "standard"});
      EXPECT_EQ(recovery.exit_status, 0) << recovery.err;
      EXPECT_EQ(recovery.out,
                "请在电视上进入 ZentuTV 的「控制中心 → 桌面守护设置」，查看自动恢复开关。\n");
      EXPECT_EQ(Dump(tv)["resumed_activity"], kStandardHome);

      const ProcessResult lite = Run({"open-settings", kAddress, "usage", "--edition", "lite"});
      EXPECT_EQ(lite.exit_status, 1);
      EXPECT_EQ(lite.out, "电视用户或 ZentuTV 安装状态已变化，请刷新后重试。\n");
    }
    {
      LanTV tv;
      ASSERT_TRUE(
          StartTV(&tv, {{"packages", {Standard()}}, {"settings_activities", json::object()}}))
          << tv.error;
      const ProcessResult background = Run({"open-settings", kAddress, "background"});
      EXPECT_EQ(background.exit_status, 1);
      EXPECT_EQ(background.out,
                "这台电视未提供可从手机打开的入口。请用遥控器查看电视设置中的「后台运行」。\n");
    }
  });
}

// Check, enable and disable of the accessibility guard: the title and state line, the JSON
// form, and the exit status that follows the state the TV confirmed.
TEST_F(DesktopCli, GuardReportsTheStateTheTVConfirmed) {
  IN_PRIVATE_NET([&] {
    LanTV tv;
    ASSERT_TRUE(StartTV(&tv, {{"packages", {Standard()}}})) << tv.error;
    const ProcessResult check = Run({"guard", kAddress, "check", "accessibility"});
    EXPECT_EQ(check.exit_status, 0) << check.err;
    EXPECT_EQ(check.out, "无障碍服务 · 未开启\nZentuTV 的守护服务未加入无障碍列表。\n");
    EXPECT_NE(check.err.find("正在检查无障碍桌面守护"), std::string::npos) << check.err;

    const ProcessResult enable = Run({"guard", kAddress, "enable", "accessibility", "--json"});
    EXPECT_EQ(enable.exit_status, 0) << enable.err << enable.out;
    const json enabled = json::parse(enable.out, nullptr, false);
    EXPECT_EQ(enabled,
              (json{{"results",
                     {{{"permission", 0},
                       {"title", "无障碍服务"},
                       {"state", 2},
                       {"stateLabel", "已开启"},
                       {"message",
                        "已核实 ZentuTV 守护服务已连接。可按电视遥控器 Home 键检查实际行为。"}}}}}))
        << enable.out;
    EXPECT_EQ(Dump(tv)["secure_settings"]["0"]["enabled_accessibility_services"], kStandardGuard);

    // Enabling again asks for nothing new; disabling writes the empty list back.
    const ProcessResult again = Run({"guard", kAddress, "enable", "accessibility"});
    EXPECT_EQ(again.exit_status, 0) << again.out;
    const ProcessResult disable = Run({"guard", kAddress, "disable", "accessibility"});
    EXPECT_EQ(disable.exit_status, 0) << disable.out << disable.err;
    EXPECT_TRUE(disable.out.starts_with("无障碍服务 · 未开启\n")) << disable.out;
    EXPECT_EQ(Dump(tv)["secure_settings"]["0"]["enabled_accessibility_services"], "");
    EXPECT_TRUE(Asked(tv, " put secure enabled_accessibility_services ''"))
        << "the empty list is written quoted";

    // A check of a state the TV does not show still exits 0; a change that is not confirmed
    // exits 1.
    const ProcessResult usage = Run({"guard", kAddress, "check", "usage", "--json"});
    EXPECT_EQ(usage.exit_status, 0) << usage.out;
    const json usage_json = json::parse(usage.out, nullptr, false);
    ASSERT_TRUE(usage_json.contains("results")) << usage.out;
    EXPECT_EQ(usage_json["results"][0]["title"], "使用情况访问");
  });
}

// Overlay and usage access through the command line, and the framing around one permission:
// the edition's support check, an edition the TV does not have, the JSON message form.
TEST_F(DesktopCli, GuardAppOpsAndTheirFraming) {
  IN_PRIVATE_NET([&] {
    LanTV tv;
    std::ifstream in(StandInPath("4.2.1-lite"), std::ios::binary);
    const std::string lite((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const json seed = {
        {"packages",
         {Standard(),
          {{"name", "app.zentutv.launcher.lite"},
           {"users", {0}},
           {"apks", {kLitePath}},
           {"home_activities", {"app.zentutv.launcher.lite/app.vintrel.tv.lite.HomeActivity"}}}}},
        {"files", {{kLitePath, Base64Encode(AsBytes(lite))}}}};
    ASSERT_TRUE(StartTV(&tv, seed)) << tv.error;
    const std::string overlay_op = "/app_ops/0/app.zentutv.launcher/SYSTEM_ALERT_WINDOW";

    const ProcessResult unsupported =
        Run({"guard", kAddress, "check", "overlay", "--edition", "lite", "--json"});
    EXPECT_EQ(unsupported.exit_status, 0) << unsupported.err;
    EXPECT_EQ(json::parse(unsupported.out, nullptr, false),
              (json{{"results",
                     {{{"permission", 2},
                       {"title", "在其他应用上层显示"},
                       {"state", 4},
                       {"stateLabel", "当前设备不支持"},
                       {"message", "这个 ZentuTV 版别或 Android 版本没有此项权限。"}}}}}))
        << unsupported.out;
    EXPECT_NE(unsupported.err.find("正在读取这台电视上的 ZentuTV…"), std::string::npos)
        << unsupported.err;
    EXPECT_NE(unsupported.err.find("正在检查悬浮窗"), std::string::npos) << unsupported.err;
    EXPECT_FALSE(Asked(tv, "appops get --user 0 app.zentutv.launcher.lite SYSTEM_ALERT_WINDOW"))
        << "an unsupported permission is not read";

    const ProcessResult lite_usage =
        Run({"guard", kAddress, "enable", "usage", "--edition", "lite"});
    EXPECT_EQ(lite_usage.exit_status, 1) << "state 4 is not on";
    EXPECT_EQ(lite_usage.out,
              "使用情况访问 · 当前设备不支持\n这个 ZentuTV 版别或 Android 版本没有此项权限。\n");
    const ProcessResult lite_off =
        Run({"guard", kAddress, "disable", "usage", "--edition", "lite"});
    EXPECT_EQ(lite_off.exit_status, 1) << "state 4 is not off either";
    EXPECT_EQ(lite_off.out, lite_usage.out);

    // Without --edition the first installed edition, the standard one, is used.
    const ProcessResult enable = Run({"guard", kAddress, "enable", "overlay"});
    EXPECT_EQ(enable.exit_status, 0) << enable.err;
    EXPECT_EQ(enable.out, "在其他应用上层显示 · 已开启\n电视已确认允许。\n");
    EXPECT_EQ(Dump(tv).value(json::json_pointer(overlay_op), ""), "allow");
    const ProcessResult disable = Run({"guard", kAddress, "disable", "overlay", "--json"});
    EXPECT_EQ(disable.exit_status, 0) << disable.err;
    const json disabled = json::parse(disable.out, nullptr, false);
    EXPECT_EQ(disabled.value(json::json_pointer("/results/0/state"), -1), 1) << disable.out;
    EXPECT_EQ(Dump(tv).value(json::json_pointer(overlay_op), ""), "ignore");

    const ProcessResult usage =
        Run({"guard", kAddress, "enable", "usage", "--edition", "standard"});
    EXPECT_EQ(usage.exit_status, 0) << usage.err;
    EXPECT_EQ(usage.out, "使用情况访问 · 已开启\n电视已确认允许。\n");

    const ProcessResult absent =
        Run({"guard", kAddress, "check", "accessibility", "--edition", "guard", "--json"});
    EXPECT_EQ(absent.exit_status, 1) << absent.err;
    EXPECT_EQ(json::parse(absent.out, nullptr, false),
              (json{{"message", "电视上的 ZentuTV 安装状态已变化，请刷新后选择。"}}))
        << absent.out;
  });
}

// The write gate through the command line: a change the phone may not make is left to the TV
// (state 5, exit 1), nothing is written, and the reason is the gate's.
TEST_F(DesktopCli, TheWriteGateLeavesChangesToTheTV) {
  IN_PRIVATE_NET([&] {
    const struct {
      const char* name;
      std::string profile;
      bool official;
      bool device_policy;
      std::vector<tvsim::RunBefore> run_before;
      const char* message;
    } cases[] = {
        {"API 35", "api35", true, false, {}, "电视系统要求在电视上确认这项权限。"},
        {"device policy", "api34", true, true, {}, "电视系统要求在电视上确认这项权限。"},
        {"unproven APK", "api34", false, false, {}, "无法核对官方安装包，请在电视上确认权限。"},
        // the owner switches users between the proof and the write (the state read asks for
        // the list first, the guard's own read is the second)
        {"user switch",
         "api34",
         true,
         false,
         {{{"shell:settings --user 0 get secure enabled_accessibility_services", 2},
           "am switch-user 10"}},
         // the gate refused the write; the end proof then drops the result for the new user
         "电视当前用户已切换。请切回原用户，重新核对权限。"},
        // the same build reinstalled at a new path: the end proof drops the result too
        {"reinstall",
         "api34",
         true,
         false,
         {{{"shell:settings --user 0 get secure enabled_accessibility_services", 2},
           std::string("pm install -r ") + kStandardCopy}},
         "操作期间电视上的 ZentuTV 安装包已变化。请刷新后重新核对权限。"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      LanTV tv;
      tv.options.android.device_policy_restricted = c.device_policy;
      tv.options.android.multi_user = true;
      tv.options.adbd.faults.run_before = c.run_before;
      json package = Standard(c.official);
      // signed and numbered as the stand-in, so that it can be reinstalled over itself
      package["signer"] = "zentutv-standin";
      package["version_code"] = 348;
      json seed = {{"packages", {package}}};
      std::ifstream in(StandInPath("4.2.1-standard"), std::ios::binary);
      seed["files"][kStandardCopy] = Base64Encode(AsBytes(
          std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())));
      ASSERT_TRUE(StartTV(&tv, seed, c.official, c.profile)) << tv.error;
      const ProcessResult enable =
          Run({"guard", kAddress, "enable", "accessibility", "--edition", "standard"});
      EXPECT_EQ(enable.exit_status, 1) << enable.err;
      const std::string expected = c.run_before.empty()
                                       ? std::string("无障碍服务 · 需在电视操作\n") + c.message
                                       : std::string(c.message);
      EXPECT_EQ(enable.out, expected + "\n");
      EXPECT_FALSE(Asked(tv, "shell:settings --user 0 put")) << "nothing written";
      EXPECT_FALSE(Dump(tv)["secure_settings"]["0"].contains("enabled_accessibility_services"));
    }
  });
}

// Without a permission all seven come back in order, as text and as JSON, and exit 0 even
// where the TV leaves some to the remote; a batch that cannot run prints only its message.
TEST_F(DesktopCli, GuardWithoutAPermissionReportsAllSeven) {
  IN_PRIVATE_NET([&] {
    LanTV tv;
    ASSERT_TRUE(StartTV(&tv, {{"packages", {Standard()}}})) << tv.error;
    const std::vector<std::string> headings = {
        "无障碍服务 · 未开启",        "通知使用权 · 未开启",     "在其他应用上层显示 · 暂未核实",
        "使用情况访问 · 暂未核实",    "后台运行 · 等待电视确认", "厂商自启动 · 需在电视操作",
        "守护恢复检查 · 需在电视操作"};
    const ProcessResult check = Run({"guard", kAddress, "check"});
    EXPECT_EQ(check.exit_status, 0) << check.err;
    std::vector<std::string> lines;
    for (size_t at = 0; at < check.out.size();) {
      const size_t end = check.out.find('\n', at);
      lines.push_back(check.out.substr(at, end - at));
      at = end == std::string::npos ? check.out.size() : end + 1;
    }
    ASSERT_EQ(lines.size(), 14u) << check.out;
    for (size_t i = 0; i < headings.size(); ++i) EXPECT_EQ(lines[2 * i], headings[i]);
    EXPECT_EQ(lines[1], "ZentuTV 的守护服务未加入无障碍列表。");
    EXPECT_EQ(lines[13],
              "请在 ZentuTV 的「控制中心 → 桌面守护设置」中查看自动恢复开关和所需权限。");

    const ProcessResult json_check = Run({"guard", kAddress, "check", "--json"});
    EXPECT_EQ(json_check.exit_status, 0) << json_check.err;
    const json results = json::parse(json_check.out, nullptr, false)["results"];
    ASSERT_EQ(results.size(), 7u) << json_check.out;
    for (size_t i = 0; i < results.size(); ++i) {
      EXPECT_EQ(results[i]["permission"], i);
      EXPECT_EQ(results[i]["title"].get<std::string>() + " · " +
                    results[i]["stateLabel"].get<std::string>(),
                headings[i]);
    }

    // One of the new names alone keeps the single-permission exit rule.
    const ProcessResult notification = Run({"guard", kAddress, "check", "notification"});
    EXPECT_EQ(notification.exit_status, 0);
    EXPECT_EQ(notification.out, "通知使用权 · 未开启\nZentuTV 未出现在已授权的通知服务列表中。\n");
    const ProcessResult autostart = Run({"guard", kAddress, "enable", "autostart"});
    EXPECT_EQ(autostart.exit_status, 1) << "state 5 is no enable";
    EXPECT_TRUE(autostart.out.starts_with("厂商自启动 · 需在电视操作\n")) << autostart.out;

    for (bool as_json : {false, true}) {
      std::vector<std::string> args = {"guard", kAddress, "enable", "--edition", "lite"};
      if (as_json) args.push_back("--json");
      const ProcessResult gone = Run(args);
      EXPECT_EQ(gone.exit_status, 1);
      const std::string message = "电视上的 ZentuTV 安装状态已变化，请刷新后选择。";
      EXPECT_EQ(gone.out, as_json ? "{\"message\":\"" + message + "\"}\n" : message + "\n");
    }
    EXPECT_FALSE(Asked(tv, "settings --user 0 put")) << "nothing written";
  });
}

// After an install, --then guard switches the installed edition's guard on and appends one
// line per permission and the hint; where the TV has no guard it says so. The install's
// status stands either way.
TEST_F(DesktopCli, InstallThenGuardAppendsTheGuardLines) {
  IN_PRIVATE_NET([&] {
    {
      LanTV tv;
      ASSERT_TRUE(StartTV(&tv, json::object(), false)) << tv.error;
      const ProcessResult install =
          Run({"install", kAddress, "--apk", StandInPath("4.2.1-standard"), "--then", "guard"});
      EXPECT_EQ(install.exit_status, 0) << install.err;
      const size_t first = install.out.find('\n');
      ASSERT_NE(first, std::string::npos) << install.out;
      EXPECT_EQ(install.out.substr(first + 1, std::string::npos),
                "无障碍服务 · 已开启\n通知使用权 · 已开启\n在其他应用上层显示 · 已开启\n"
                "使用情况访问 · 已开启\n后台运行 · 已开启\n厂商自启动 · 需在电视操作\n"
                "守护恢复检查 · 需在电视操作\n需要电视确认的项目可返回「桌面守护」继续设置。\n")
          << install.out;
      EXPECT_NE(install.err.find("正在检查守护自动恢复"), std::string::npos) << install.err;
      EXPECT_EQ(Dump(tv)["secure_settings"]["0"]["enabled_accessibility_services"], kStandardGuard);
    }
    {
      LanTV tv;
      ASSERT_TRUE(StartTV(&tv, json::object(), false, "api19")) << tv.error;
      const ProcessResult install =
          Run({"install", kAddress, "--apk", StandInPath("4.2.1-lite"), "--then", "guard"});
      EXPECT_EQ(install.exit_status, 0) << install.err;
      EXPECT_TRUE(install.out.ends_with("\n\n请返回设备页查看守护设置。\n")) << install.out;
      EXPECT_EQ(std::count(install.out.begin(), install.out.end(), '\n'), 3) << install.out;
      EXPECT_EQ(install.err.find("正在检查"), std::string::npos) << "no batch: " << install.err;
    }
  });
}

// After an install, --then home appends the home's text; the install's status stands even
// when the TV does not take the home. A guard build is refused before anything is installed.
TEST_F(DesktopCli, InstallThenHomeAppendsTheHomeText) {
  IN_PRIVATE_NET([&] {
    {
      LanTV tv;
      tv.options.adbd.faults.ignored = {{"shell:cmd package set-home-activity", 1}};
      ASSERT_TRUE(StartTV(&tv, json::object(), false)) << tv.error;
      const ProcessResult install =
          Run({"install", kAddress, "--apk", StandInPath("4.2.1-standard"), "--then", "home"});
      EXPECT_EQ(install.exit_status, 0) << install.err;
      EXPECT_TRUE(install.out.ends_with(
          "\n\n电视未接受自动切换。请在电视的默认应用或桌面设置中选择 ZentuTV。\n"))
          << install.out;
      EXPECT_EQ(std::count(install.out.begin(), install.out.end(), '\n'), 3) << install.out;
    }
    {
      LanTV tv;
      ASSERT_TRUE(StartTV(&tv, json::object(), false)) << tv.error;
      const ProcessResult guard =
          Run({"install", kAddress, "--apk", StandInPath("4.2.1-guard"), "--then", "home"});
      EXPECT_EQ(guard.exit_status, 2) << guard.err;
      EXPECT_FALSE(Asked(tv, "sync:")) << "nothing uploaded";
      EXPECT_FALSE(Asked(tv, "pm install"));
    }
  });
}

}  // namespace
}  // namespace zentutv
