// The guard's pure rules: permission table, state labels, which releases prove an edition, and
// the readers of what the TV prints (device policy, restricted settings, app ops, the battery
// allowlist, the user list, the accessibility list and the service dump).

#include <gtest/gtest.h>

#include "tv/guard_accessibility.h"
#include "tv/guard_apk.h"
#include "tv/guard_app_op.h"
#include "tv/guard_background.h"
#include "tv/guard_device.h"
#include "tv/guard_permission.h"
#include "tv/guard_recovery.h"
#include "tv/guard_session.h"

namespace zentutv {
namespace {

constexpr char kOwn[] = "app.zentutv.launcher/app.vintrel.tv.guard.HomeGuardService";

TEST(GuardRules, PermissionTableLabelsTitlesAndSupport) {
  struct Row {
    ZentuTVGuardPermission code;
    std::optional<std::string_view> label;
    std::string_view title;
    int64_t lowestAPI;  // -1: never supported
    bool lite;
  };
  const Row rows[] = {
      {0, "无障碍桌面守护", "无障碍服务", 21, true},
      {1, "通知使用权", "通知使用权", 21, false},
      {2, "悬浮窗", "在其他应用上层显示", 21, false},
      {3, "使用情况访问", "使用情况访问", 21, false},
      {4, "后台运行", "后台运行", 23, true},
      {5, "厂商自启动", "厂商自启动", 0, true},
      {6, "守护自动恢复", "守护恢复检查", 21, false},
      {7, std::nullopt, "守护设置", -1, false},
      {-1, std::nullopt, "守护设置", -1, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    EXPECT_EQ(GuardPermissionLabel(row.code), row.label);
    EXPECT_EQ(GuardPermissionTitle(row.code), row.title);
    for (int64_t api : {16, 19, 20, 21, 22, 23, 34, 35}) {
      for (ZentuTVEdition edition : {0, 1, 2, 3}) {
        const bool expected = row.lowestAPI >= 0 && api >= row.lowestAPI &&
                              (row.lite || edition != ZentuTVEditionLite);
        EXPECT_EQ(GuardPermissionSupported(row.code, api, edition), expected)
            << "api " << api << " edition " << edition;
      }
    }
  }
}

TEST(GuardRules, StateLabelsWithUnknownValuesUnverified) {
  const std::pair<int64_t, std::string_view> rows[] = {
      {0, "暂未核实"},       {1, "未开启"},       {2, "已开启"},   {3, "等待电视确认"},
      {4, "当前设备不支持"}, {5, "需在电视操作"}, {6, "暂未核实"}, {-1, "暂未核实"},
  };
  for (const auto& [state, label] : rows) EXPECT_EQ(GuardPermissionStateLabel(state), label);
  const ZentuTVGuardPermissionResult result = GuardPermissionResult(3, 2, "x");
  EXPECT_EQ(result.permission, 3);
  EXPECT_EQ(result.state, 2);
  EXPECT_EQ(result.message, "x");
}

TEST(GuardRules, ReleaseProvesEditionAndStandardOrGuardRefusesLite) {
  struct Row {
    ZentuTVEdition release, asked;
    bool proves;
  };
  const Row rows[] = {
      {0, 0, true},  {1, 1, true},  {2, 2, true}, {0, 1, false}, {1, 0, false},
      {2, 0, false}, {0, 2, false}, {0, 3, true}, {1, 3, true},  {2, 3, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ReleaseProvesEdition(row.release, row.asked), row.proves)
        << "release " << row.release << " for " << row.asked;
  }
}

TEST(GuardRules, DevicePolicyDumps) {
  const std::string header = "Current Device Policy Manager state:\n  Immutable state:\n";
  struct Row {
    const char* why;
    std::optional<std::string> dump;
    bool restricted;
  };
  const Row rows[] = {
      {"failed query", std::nullopt, true},
      {"no header", "  mPasswordOwner=-1\n", true},
      {"plain TV", header + "  mPasswordOwner=-1\n", false},
      {"permitted services null still names the key",
       header + "      permittedAccessibilityServices=null\n", true},
      {"permitted listeners", header + "  permittedNotificationListeners: [a.b]\n", true},
      {"bare restriction as a device owner prints it",
       header + "      userRestrictions:\n        no_config_accessibility\n", true},
      {"bare restriction with tabs and CR", header + "userRestrictions:\n\tno_create_windows\r\n",
       true},
      {"key=true", header + "    no_control_apps=true\n", true},
      {"key: true", header + "    no_config_notifications: true\n", true},
      {"key=false", header + "    no_control_apps=false\n", false},
      {"other bare restriction", header + "      userRestrictions:\n        no_install_apps\n",
       false},
      {"name inside a longer word", header + "      no_control_apps_extra\n", false},
      {"name after other text on the line", header + "      restricted no_control_apps\n", false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(DevicePolicyRestrictsGuard(row.dump), row.restricted) << row.why;
  }
}

TEST(GuardRules, RestrictedSettingsAnswers) {
  struct Row {
    const char* why;
    std::optional<std::string> output;
    bool allowed;
  };
  const Row rows[] = {
      {"failed query", std::nullopt, false},
      {"no line at all", "", false},
      {"No operations. without a default line", "No operations.", false},
      {"only the default reading allow", "No operations.\nDefault mode: allow", true},
      {"package allow", "ACCESS_RESTRICTED_SETTINGS: allow; time=+1d", true},
      {"package ignore", "ACCESS_RESTRICTED_SETTINGS: ignore", false},
      {"package deny", "ACCESS_RESTRICTED_SETTINGS: deny", false},
      {"uid deny beats a package allow",
       "Uid mode: ACCESS_RESTRICTED_SETTINGS: deny\nACCESS_RESTRICTED_SETTINGS: allow", false},
      {"default ignore", "No operations.\nDefault mode: ignore", false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(RestrictedSettingsAllowed(row.output), row.allowed) << row.why;
  }
}

TEST(GuardRules, AppOpAnswers) {
  struct Row {
    const char* why;
    std::string output, op;
    std::optional<std::string> mode;
    bool uidManaged;
  };
  const Row rows[] = {
      {"package line", "SYSTEM_ALERT_WINDOW: allow; time=+2m", "SYSTEM_ALERT_WINDOW", "allow",
       false},
      {"uid ignore wins over package allow",
       "Uid mode: SYSTEM_ALERT_WINDOW: ignore\nSYSTEM_ALERT_WINDOW: allow", "SYSTEM_ALERT_WINDOW",
       "ignore", true},
      {"uid default leaves the package line",
       "Uid mode: GET_USAGE_STATS: default\nGET_USAGE_STATS: deny", "GET_USAGE_STATS", "deny",
       false},
      {"last package line counts", "Default mode: default\nGET_USAGE_STATS: allow",
       "GET_USAGE_STATS", "allow", false},
      {"No operations. reads as default", "No operations.", "GET_USAGE_STATS", "default", false},
      {"No operations. for auto start tells nothing", "No operations.", "APP_AUTO_START",
       std::nullopt, false},
      {"other op only", "CAMERA: allow", "GET_USAGE_STATS", std::nullopt, false},
      {"unknown mode word", "GET_USAGE_STATS: maybe", "GET_USAGE_STATS", std::nullopt, false},
      {"op name inside a longer one", "XGET_USAGE_STATS: allow", "GET_USAGE_STATS", std::nullopt,
       false},
  };
  for (const Row& row : rows) {
    const AppOpAnswer answer = ParseAppOpAnswer(row.output, row.op);
    EXPECT_EQ(answer.mode, row.mode) << row.why;
    EXPECT_EQ(answer.uidManaged, row.uidManaged) << row.why;
  }
  const std::pair<std::optional<std::string>, ZentuTVGuardPermissionState> states[] = {
      {"allow", 2},   {"ignore", 1},     {"deny", 1},       {"errored", 1},
      {"default", 0}, {"foreground", 0}, {std::nullopt, 0}, {"Allow", 0},
  };
  for (const auto& [mode, state] : states) {
    EXPECT_EQ(GuardAppOpState(mode), state) << mode.value_or("none");
  }
}

TEST(GuardRules, BatteryAllowlists) {
  const std::string package = "app.zentutv.launcher";
  struct Row {
    const char* why;
    std::string output;
    std::optional<std::set<std::string>> kinds;
  };
  const Row rows[] = {
      {"empty list", "", std::set<std::string>{}},
      {"others only", "system-excidle,com.android.providers.downloads,10010\nsystem,x.y,10012",
       std::set<std::string>{}},
      {"user and system for ours",
       "system," + package + ",10100\nuser," + package + ",10100\nuser,other,1",
       std::set<std::string>{"system", "user"}},
      {"CR LF lines and blank lines", "user," + package + ",10100\r\n\r\nsystem,x,1\r\n",
       std::set<std::string>{"user"}},
      {"the lite package is another name", "user," + package + ".lite,10101",
       std::set<std::string>{}},
      {"a line in another format spoils the output", "user," + package + ",10100\nDeep idle: on",
       std::nullopt},
      {"unknown kind", "vendor," + package + ",1", std::nullopt},
      {"uid missing", "user," + package + ",", std::nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ParseBatteryAllowlist(row.output, package), row.kinds) << row.why;
  }
}

TEST(GuardRules, OnlySelectedUser) {
  struct Row {
    const char* why;
    std::optional<std::string> output;
    int64_t user;
    bool only;
  };
  const Row rows[] = {
      {"owner alone, running", "Users:\n\tUserInfo{0:Owner:c13} running", 0, true},
      {"owner alone", "Users:\n  UserInfo{0:Owner:13}", 0, true},
      {"another user is current", "Users:\n\tUserInfo{0:Owner:c13} running", 10, false},
      {"two users", "Users:\n\tUserInfo{0:Owner:c13} running\n\tUserInfo{10:Family:410} running", 0,
       false},
      {"user 10 alone", "Users:\n\tUserInfo{10:Family:410}", 10, true},
      {"failed query", std::nullopt, 0, false},
      {"braces in the name", "Users:\n\tUserInfo{0:Own{er:c13}", 0, false},
  };
  for (const Row& row : rows) EXPECT_EQ(UserListHasOnly(row.output, row.user), row.only) << row.why;
}

TEST(GuardRules, AccessibilityListToWrite) {
  const std::string lite = "app.zentutv.launcher.lite/app.vintrel.tv.lite.LiteHomeGuard";
  struct Row {
    const char* why;
    std::string raw;
    bool enable;
    std::optional<std::string> list;
  };
  const Row rows[] = {
      {"empty, enable", "", true, kOwn},
      {"null, enable", "null", true, kOwn},
      {"only own, disable: empty", kOwn, false, ""},
      {"own in short form dropped, others kept in order",
       "b.c/.S:app.zentutv.launcher/.guard.X:a.b/a.b.T:app.zentutv.launcher/"
       "app.vintrel.tv.guard.HomeGuardService",
       false, "b.c/.S:app.zentutv.launcher/.guard.X:a.b/a.b.T"},
      {"others kept as written, own appended", "b.c/.S::" + lite, true,
       "b.c/.S:" + lite + ":" + kOwn},
      {"own already listed moves to the end", std::string(kOwn) + ":b.c/.S", true,
       std::string("b.c/.S:") + kOwn},
      {"a piece with blanks around it", "b.c/.S: a.b/.T", true, std::nullopt},
      {"a piece that is no component", "b.c/.S:garbage", false, std::nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(GuardAccessibilityList(row.raw, kOwn, row.enable), row.list) << row.why;
  }
}

TEST(GuardRules, ServiceBindingInTheDump) {
  const std::string record =
      "  * ServiceRecord{1a2b u0 app.zentutv.launcher/app.vintrel.tv.guard.HomeGuardService}\n";
  const std::string short_record = "  * ServiceRecord{1a2b u0 app.zentutv.launcher/.guard.X}\n";
  const std::string client =
      "      * Client AppBindRecord{9f ProcessRecord{77 1020:system/1000}}\n";
  const std::string other = "  * ServiceRecord{3c4d u0 com.other/com.other.Service}\n";
  struct Row {
    const char* why;
    std::string output, own;
    int64_t user;
    bool bound;
  };
  const Row rows[] = {
      {"bound", record + client, kOwn, 0, true},
      {"wrong user", record + client, kOwn, 10, false},
      {"no system client", record + "      * Client AppBindRecord{9f ProcessRecord{77 1:x/1}}\n",
       kOwn, 0, false},
      {"two records", record + client + other, kOwn, 0, false},
      {"short form of own", short_record + client,
       "app.zentutv.launcher/app.zentutv.launcher.guard.X", 0, true},
      {"dots are literal",
       "  * ServiceRecord{1a2b u0 appxzentutv.launcher/app.vintrel.tv.guard.HomeGuardService}\n" +
           client,
       kOwn, 0, false},
      {"nothing running", "ACTIVITY MANAGER SERVICES (dumpsys activity services)\n  (nothing)\n",
       kOwn, 0, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(GuardServiceBound(row.output, row.own, row.user), row.bound) << row.why;
  }
}

// Background running's parts: 5 anywhere wins, any disagreement is 3, agreement stands.
TEST(GuardRules, BackgroundPartsCombine) {
  const struct {
    std::vector<ZentuTVGuardPermissionState> parts;
    ZentuTVGuardPermissionState combined;
  } cases[] = {
      {{1}, 1},    {{2, 2, 2}, 2}, {{2, 1}, 3},    {{2, 1, 1}, 3},
      {{0, 0}, 0}, {{5, 2}, 5},    {{2, 3, 5}, 5}, {{1, 5, 1}, 5},
  };
  for (const auto& c : cases) {
    std::vector<GuardSubResult> parts;
    for (ZentuTVGuardPermissionState state : c.parts) {
      parts.push_back({"L" + std::to_string(parts.size()), GuardPermissionResult(4, state, "m")});
    }
    const ZentuTVGuardPermissionResult result = CombineGuardSubResults(parts);
    EXPECT_EQ(result.state, c.combined) << testing::PrintToString(c.parts);
    EXPECT_EQ(result.permission, 4);
  }
  const ZentuTVGuardPermissionResult two =
      CombineGuardSubResults({{"后台运行", GuardPermissionResult(4, 2, "甲。")},
                              {"电池优化", GuardPermissionResult(4, 1, "乙。")}});
  EXPECT_EQ(two.message, "后台运行  甲。 电池优化  乙。");
}

TEST(GuardRules, SecureSettingsGrantInTheCurrentUsersBlock) {
  const std::string head =
      "Packages:\n  Package [app.zentutv.launcher] (1a2b):\n    userId=10100\n"
      "    install permissions:\n      android.permission.INTERNET: granted=true\n";
  const std::string granted =
      "      runtime permissions:\n"
      "        android.permission.WRITE_SECURE_SETTINGS: granted=true\n";
  const auto user = [](int id, bool installed) {
    return "    User " + std::to_string(id) +
           ": ceDataInode=1 installed=" + (installed ? "true" : "false") + " hidden=false\n";
  };
  const struct {
    const char* name;
    std::string dump;
    bool shown;
  } cases[] = {
      {"granted to user 0", head + user(0, true) + granted + user(10, true), true},
      {"granted to user 10 only", head + user(0, true) + user(10, true) + granted, false},
      {"user 0 not installed", head + user(0, false) + granted, false},
      {"denied",
       head + user(0, true) + "        android.permission.WRITE_SECURE_SETTINGS: granted=false\n",
       false},
      {"another package", "Packages:\n  Package [com.other] (1):\n" + user(0, true) + granted,
       false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SecureSettingsGrantShown(c.dump, "app.zentutv.launcher", 0), c.shown) << c.name;
  }
}

}  // namespace
}  // namespace zentutv
