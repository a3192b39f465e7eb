// All seven guard permissions as one operation, and single permissions of the notification,
// background, auto-start and recovery steps, end to end against seeded simulated TVs in a
// private network: what the user was told, the commands on the wire and what the TV kept.

#include <gtest/gtest.h>

#include <chrono>

#include "tests/tv/guard_fixture.h"
#include "tv/editions.h"
#include "tv/guard_accessibility.h"
#include "tv/guard_app_op.h"
#include "tv/guard_auto_start.h"
#include "tv/guard_background.h"
#include "tv/guard_notification.h"
#include "tv/guard_permission_run.h"
#include "tv/guard_recovery.h"

namespace zentutv {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;
using Results = std::vector<ZentuTVGuardPermissionResult>;

constexpr char kPackage[] = "app.zentutv.launcher";
constexpr char kListenersRead[] =
    "shell:settings --user 0 get secure enabled_notification_listeners";
constexpr char kWriteSecure[] = "android.permission.WRITE_SECURE_SETTINGS";

// What one operation reported, and when each progress text and the completion arrived.
struct GuardRun {
  std::optional<Results> results;
  std::optional<std::string> message;
  std::vector<std::pair<std::string, Clock::time_point>> progress;
  Clock::time_point done;
  std::vector<std::string> commands;  // every service the phone opened in this run
  json dump;                          // the TV's model afterwards

  const ZentuTVGuardPermissionResult& Result(ZentuTVGuardPermission permission) const {
    static const ZentuTVGuardPermissionResult none{-1, -1, "<no result>"};
    if (!results) return none;
    for (const auto& result : *results) {
      if (result.permission == permission) return result;
    }
    return none;
  }
  size_t Count(const std::string& text) const { return OpenedWith(commands, text); }
  // From the progress that starts `label`'s step to the completion.
  std::chrono::milliseconds StepToEnd(const std::string& label) const {
    for (const auto& [text, at] : progress) {
      if (text == kGuardRunChecking + label) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(done - at);
      }
    }
    return std::chrono::milliseconds(-1);
  }
};

class GuardBatch : public testing::Test {
 protected:
  void SetUp() override { InstallNetworkSetting(UnreachableCatalogs()); }
  void TearDown() override { InstallNetworkSetting({}); }

  // The batch (no permission) or one permission on the started `tv`.
  static GuardRun Start(LanTV& tv, ZentuTVEdition edition, ZentuTVGuardAction action,
                        std::optional<ZentuTVGuardPermission> permission = std::nullopt) {
    Phone phone;
    GuardRun run;
    bool finished = false;
    const size_t from = tv.simulator.wire_log().Snapshot().size();
    auto progress = [&](const std::string& text) { run.progress.emplace_back(text, Clock::now()); };
    if (permission) {
      ZentuTVRunGuardPermission(
          kTVHost, 5555, edition, action, *permission, progress,
          [&](std::optional<ZentuTVGuardPermissionResult> result,
              std::optional<std::string> message) {
            if (result) run.results = Results{*result};
            run.message = message;
            run.done = Clock::now();
            finished = true;
          },
          phone.stores());
    } else {
      ZentuTVRunGuardPermissionBatch(
          kTVHost, 5555, edition, action, progress,
          [&](std::optional<Results> results, std::optional<std::string> message) {
            run.results = std::move(results);
            run.message = message;
            run.done = Clock::now();
            finished = true;
          },
          phone.stores());
    }
    EXPECT_TRUE(phone.loop().RunUntil([&] { return finished; }, std::chrono::seconds(90)));
    run.commands = Commands(tv, from);
    run.dump = TVModel(tv);
    return run;
  }
};

GuardTV StandardTV(const std::string& profile = "api34",
                   const std::string& standin = "4.2.1-standard") {
  GuardTV setup;
  setup.profile = profile;
  setup.Standard(StandInBytes(standin));
  return setup;
}

bool Writes(const GuardRun& run) {
  for (const char* write : {" put ", " set", "allow_listener", "whitelist +", "whitelist -"}) {
    if (run.Count(write) > 0) return true;
  }
  return false;
}

const std::vector<std::string> kLabels = {"无障碍桌面守护", "通知使用权", "悬浮窗",
                                          "使用情况访问",   "后台运行",   "厂商自启动",
                                          "守护自动恢复"};

TEST_F(GuardBatch, RefusalsComeBeforeTheFirstStep) {
  IN_PRIVATE_NET([] {
    const struct {
      const char* name;
      ZentuTVEdition edition;
      ZentuTVGuardAction action;
      const char* message;
      bool queried;                                                     // the state was read
      std::optional<ZentuTVGuardPermission> permission = std::nullopt;  // none: the batch
    } cases[] = {
        {"action 3", 0, 3, kGuardRunActionUnknown, false},
        {"action -1", 0, -1, kGuardRunActionUnknown, false},
        {"edition not installed", ZentuTVEditionLite, 1, kGuardRunEditionChanged, true},
        {"one permission, action 3", 0, 3, kGuardRunActionUnknown, false, 0},
        {"one permission, code 7", 0, 1, kGuardRunPermissionUnknown, false, 7},
        {"one permission, code -1", 0, 0, kGuardRunPermissionUnknown, false, -1},
        {"one permission, edition not installed", ZentuTVEditionLite, 0, kGuardRunEditionChanged,
         true, 1},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      LanTV tv;
      ASSERT_TRUE(StartGuardTV(StandardTV(), tv)) << tv.error;
      const GuardRun run = Start(tv, c.edition, c.action, c.permission);
      EXPECT_FALSE(run.results);
      EXPECT_EQ(run.message, c.message);
      EXPECT_EQ(run.Count("shell:") > 0, c.queried);
      EXPECT_EQ(run.Count(kListenersRead), 0u) << "no permission step ran";
      EXPECT_FALSE(Writes(run));
    }
  });
}

// A check walks all seven in order with their labels, writes nothing, never proves the APK,
// and leaves recovery to the generic text.
TEST_F(GuardBatch, ACheckReadsAllSevenInOrderAndWritesNothing) {
  IN_PRIVATE_NET([] {
    GuardTV setup = StandardTV();
    setup.seed["packages"][0]["granted_permissions"] = {{"0", {kWriteSecure}}};
    LanTV tv;
    ASSERT_TRUE(StartGuardTV(setup, tv)) << tv.error;
    const GuardRun run = Start(tv, ZentuTVEditionStandard, ZentuTVGuardActionCheck);
    ASSERT_TRUE(run.results) << run.message.value_or("");
    EXPECT_EQ(run.message, std::nullopt);
    ASSERT_EQ(run.results->size(), 7u);
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ((*run.results)[i].permission, int64_t(i));
    std::vector<std::string> steps;
    for (const auto& [text, at] : run.progress) {
      if (text.starts_with(kGuardRunChecking))
        steps.push_back(text.substr(strlen(kGuardRunChecking)));
    }
    EXPECT_EQ(steps, kLabels);
    EXPECT_FALSE(Writes(run));
    for (const auto& [text, at] : run.progress) EXPECT_NE(text, kGuardProofProgress);
    EXPECT_EQ(run.Result(6).state, ZentuTVGuardStateOnTV);
    EXPECT_EQ(run.Result(6).message, kGuardRecoveryGeneric) << "even with the grant";
  });
}

// Which permissions an edition and an Android version have, and what background running is
// made of there.
TEST_F(GuardBatch, EditionsAndAndroidVersionsDecideWhatIsChecked) {
  IN_PRIVATE_NET([] {
    const struct {
      const char* name;
      std::string profile;
      std::optional<int> api_level;  // the profile seeded to another level
      bool lite;
      std::vector<ZentuTVGuardPermission> unsupported;
      std::vector<std::string> background;  // the labels of permission 4's parts
    } cases[] = {
        {"lite", "api34", {}, true, {1, 2, 3, 6}, {"后台运行", "后台活动", "电池优化"}},
        {"API 22", "api22", {}, false, {4}, {}},
        {"API 23", "api22", 23, false, {}, {"电池优化"}},
        {"API 25", "api25", {}, false, {}, {"后台运行", "电池优化"}},
        {"API 28", "api28", {}, false, {}, {"后台运行", "后台活动", "电池优化"}},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      GuardTV setup;
      setup.profile = c.profile;
      if (c.api_level) setup.seed["api_level"] = *c.api_level;
      if (c.lite) {
        setup.Lite(StandInBytes("4.2.1-lite"));
      } else {
        setup.Standard(StandInBytes(c.profile == "api34" ? "4.2.1-standard" : "3.1-standard"));
      }
      LanTV tv;
      ASSERT_TRUE(StartGuardTV(setup, tv)) << tv.error;
      // Android 5 cannot hash the file or list home candidates: the state says "standard or guard".
      const ZentuTVEdition edition = c.lite                 ? ZentuTVEditionLite
                                     : c.profile == "api22" ? ZentuTVEditionStandardOrGuard
                                                            : ZentuTVEditionStandard;
      const GuardRun run = Start(tv, edition, ZentuTVGuardActionCheck);
      ASSERT_TRUE(run.results) << run.message.value_or("");
      for (ZentuTVGuardPermission permission = 0; permission < 7; ++permission) {
        const bool unsupported = std::count(c.unsupported.begin(), c.unsupported.end(), permission);
        EXPECT_EQ(run.Result(permission).state == ZentuTVGuardStateUnsupported, unsupported)
            << "permission " << permission << ": " << run.Result(permission).message;
        if (unsupported) {
          EXPECT_EQ(run.Result(permission).message, kGuardRunUnsupported);
        }
      }
      if (c.background.empty()) continue;
      std::vector<std::string> parts;
      for (const char* label : {"后台运行", "后台活动", "电池优化"}) {
        if (run.Result(4).message.find(std::string(label) + "  ") != std::string::npos) {
          parts.push_back(label);
        }
      }
      EXPECT_EQ(parts, c.background) << run.Result(4).message;
    }
  });
}

// The listener step: a dropped write the owner makes good before the third confirming read,
// a write never confirmed, a TV without the shell command, and a current user other than 0.
TEST_F(GuardBatch, TheNotificationListenerIsConfirmedByReadingTheListBack) {
  IN_PRIVATE_NET([] {
    const std::string allow =
        "cmd notification allow_listener " + std::string(kGuardListener) + " 0";
    {
      SCOPED_TRACE("confirmed on the third read");
      GuardTV setup = StandardTV();
      setup.ignored = {{"shell:cmd notification allow_listener", 1}};
      // one read before the write, then the owner acts before the third confirming one
      setup.run_before = {{{kListenersRead, 4}, allow}};
      LanTV tv;
      ASSERT_TRUE(StartGuardTV(setup, tv)) << tv.error;
      const GuardRun run =
          Start(tv, 0, ZentuTVGuardActionEnable, ZentuTVGuardPermissionNotifications);
      EXPECT_EQ(run.Result(1).state, ZentuTVGuardStateOn) << run.message.value_or("");
      EXPECT_EQ(run.Result(1).message, kGuardNotificationOn);
      EXPECT_EQ(run.Count(kListenersRead), 4u);
      EXPECT_GE(run.StepToEnd("通知使用权"), std::chrono::milliseconds(500)) << "two pauses";
      EXPECT_EQ(run.dump["secure_settings"]["0"]["enabled_notification_listeners"], kGuardListener);
    }
    {
      SCOPED_TRACE("never confirmed");
      GuardTV setup = StandardTV();
      setup.ignored = {{"shell:cmd notification allow_listener", 1}};
      LanTV tv;
      ASSERT_TRUE(StartGuardTV(setup, tv)) << tv.error;
      const GuardRun run =
          Start(tv, 0, ZentuTVGuardActionEnable, ZentuTVGuardPermissionNotifications);
      EXPECT_EQ(run.Result(1).state, ZentuTVGuardStatePending);
      EXPECT_EQ(run.Result(1).message, kGuardNotificationUnconfirmed);
      EXPECT_EQ(run.Count(kListenersRead), 5u) << "the first read and four confirming ones";
      EXPECT_GE(run.StepToEnd("通知使用权"), std::chrono::milliseconds(750)) << "three pauses";
    }
    {
      SCOPED_TRACE("API 25");
      LanTV tv;
      ASSERT_TRUE(StartGuardTV(StandardTV("api25", "3.1-standard"), tv)) << tv.error;
      const GuardRun run =
          Start(tv, 0, ZentuTVGuardActionEnable, ZentuTVGuardPermissionNotifications);
      EXPECT_EQ(run.Result(1).state, ZentuTVGuardStateOnTV);
      EXPECT_EQ(run.Result(1).message, kGuardNotificationOnTV);
      EXPECT_EQ(run.Count("shell:cmd notification allow_listener"), 1u);
    }
    {
      SCOPED_TRACE("user 10");
      GuardTV setup;
      setup.multi_user = true;
      setup.seed["current_user"] = 10;
      setup.Standard(StandInBytes("4.2.1-standard"), {0, 10});
      LanTV tv;
      ASSERT_TRUE(StartGuardTV(setup, tv)) << tv.error;
      const GuardRun run =
          Start(tv, 0, ZentuTVGuardActionEnable, ZentuTVGuardPermissionNotifications);
      EXPECT_EQ(run.Result(1).state, ZentuTVGuardStateOn) << run.message.value_or("");
      EXPECT_EQ(
          run.Count("shell:cmd notification allow_listener " + std::string(kGuardListener) + " 10"),
          1u);
      EXPECT_EQ(run.dump["secure_settings"]["10"]["enabled_notification_listeners"],
                kGuardListener);
      EXPECT_FALSE(run.dump["secure_settings"]["0"].contains("enabled_notification_listeners"));
    }
  });
}

// The battery allowlist part of background running, and how the parts combine.
TEST_F(GuardBatch, BackgroundRunningCombinesItsParts) {
  IN_PRIVATE_NET([] {
    const std::string system = std::string("电池优化  ") + kGuardBatterySystem;
    const struct {
      const char* name;
      std::string profile;
      bool multi_user;
      json deviceidle;
      json app_ops;
      std::vector<std::string> missing_cmd_services;
      ZentuTVGuardAction action;
      ZentuTVGuardPermissionState state;
      std::string message;  // the whole message, or a part of it after "…"
      const char* write;    // the allowlist change on the wire, or none
      bool listed;          // the package on the user allowlist afterwards
    } cases[] = {
        {"two users",
         "api34",
         true,
         json::object(),
         json::object(),
         {},
         1,
         5,
         std::string("…电池优化  ") + kGuardBatteryDeviceWide,
         nullptr,
         false},
        {"system list, enable",
         "api34",
         false,
         {{"system", {kPackage}}},
         json::object(),
         {},
         1,
         2,
         "…" + system,
         nullptr,
         false},
        {"system list, disable",
         "api34",
         false,
         {{"system", {kPackage}}},
         json::object(),
         {},
         2,
         5,
         "…" + system,
         nullptr,
         false},
        {"system-excidle, check",
         "api34",
         false,
         {{"system_excidle", {kPackage}}},
         json::object(),
         {},
         0,
         3,
         std::string("…电池优化  ") + kGuardBatteryNone,
         nullptr,
         false},
        {"system-excidle, enable",
         "api34",
         false,
         {{"system_excidle", {kPackage}}},
         json::object(),
         {},
         1,
         2,
         std::string("…电池优化  ") + kGuardBatteryUser,
         "shell:cmd deviceidle whitelist +app.zentutv.launcher",
         true},
        {"no deviceidle service",
         "api34",
         false,
         json::object(),
         json::object(),
         {"deviceidle"},
         1,
         2,
         std::string("…电池优化  ") + kGuardBatteryUser,
         "shell:dumpsys deviceidle whitelist +app.zentutv.launcher",
         true},
        {"allowed to run, no exemption",
         "api25",
         false,
         json::object(),
         {{"0", {{kPackage, {{"RUN_IN_BACKGROUND", "allow"}}}}}},
         {},
         0,
         3,
         std::string("后台运行  ") + kGuardAppOpAllowed + " 电池优化  " + kGuardBatteryNone,
         nullptr,
         false},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      GuardTV setup;
      setup.profile = c.profile;
      setup.multi_user = c.multi_user;
      setup.missing_cmd_services = c.missing_cmd_services;
      if (!c.deviceidle.empty()) setup.seed["deviceidle"] = c.deviceidle;
      if (!c.app_ops.empty()) setup.seed["app_ops"] = c.app_ops;
      setup.Standard(StandInBytes(c.profile == "api34" ? "4.2.1-standard" : "3.1-standard"),
                     c.multi_user ? std::vector<int>{0, 10} : std::vector<int>{0});
      LanTV tv;
      ASSERT_TRUE(StartGuardTV(setup, tv)) << tv.error;
      const GuardRun run = Start(tv, 0, c.action, ZentuTVGuardPermissionBackground);
      const ZentuTVGuardPermissionResult& result = run.Result(4);
      EXPECT_EQ(result.state, c.state) << result.message;
      if (c.message.starts_with("…")) {
        EXPECT_TRUE(result.message.ends_with(c.message.substr(strlen("…")))) << result.message;
      } else {
        EXPECT_EQ(result.message, c.message);
      }
      EXPECT_EQ(run.Count("deviceidle whitelist +") + run.Count("deviceidle whitelist -"),
                c.write == nullptr               ? 0u
                : c.missing_cmd_services.empty() ? 1u
                                                 : 2u)
          << "the dumpsys form only after cmd failed";
      if (c.write != nullptr) {
        EXPECT_EQ(run.Count(c.write), 1u);
      }
      const json& user = run.dump["deviceidle"]["user"];
      EXPECT_EQ(std::count(user.begin(), user.end(), kPackage), c.listed ? 1 : 0) << user;
    }
  });
}

// Auto-start is read from the vendor ops only; the first op that does not contradict the
// action decides, and nothing is ever written.
TEST_F(GuardBatch, AutoStartFollowsTheVendorOpAndIsNeverWritten) {
  IN_PRIVATE_NET([] {
    const struct {
      const char* name;
      json vendor_ops;   // op -> default mode
      json package_ops;  // op -> the package's own mode
      ZentuTVGuardAction action;
      ZentuTVGuardPermissionState state;
      const char* message;
    } cases[] = {
        {"allowed, check",
         {{"APP_AUTO_START", "allow"}},
         json::object(),
         0,
         2,
         kGuardAutoStartAllowed},
        {"allowed, enable",
         {{"APP_AUTO_START", "allow"}},
         json::object(),
         1,
         2,
         kGuardAutoStartAllowed},
        {"allowed, disable",
         {{"APP_AUTO_START", "allow"}},
         json::object(),
         2,
         5,
         kGuardAutoStartOnTV},
        {"restricted for the package, check",
         {{"AUTO_START", "allow"}},
         {{"AUTO_START", "ignore"}},
         0,
         1,
         kGuardAutoStartRestricted},
        {"restricted, disable",
         {{"APP_AUTO_START", "deny"}},
         json::object(),
         2,
         1,
         kGuardAutoStartRestricted},
        {"restricted, enable",
         {{"APP_AUTO_START", "deny"}},
         json::object(),
         1,
         5,
         kGuardAutoStartOnTV},
        {"no vendor op", json::object(), json::object(), 0, 5, kGuardAutoStartOnTV},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      GuardTV setup = StandardTV();
      if (!c.vendor_ops.empty()) setup.seed["vendor_app_ops"] = c.vendor_ops;
      if (!c.package_ops.empty()) setup.seed["app_ops"] = {{"0", {{kPackage, c.package_ops}}}};
      LanTV tv;
      ASSERT_TRUE(StartGuardTV(setup, tv)) << tv.error;
      const GuardRun run = Start(tv, 0, c.action, ZentuTVGuardPermissionAutoStart);
      EXPECT_EQ(run.Result(5).state, c.state) << run.Result(5).message;
      EXPECT_EQ(run.Result(5).message, c.message);
      EXPECT_EQ(run.Count("appops set"), 0u);
      EXPECT_GT(run.Count("appops get --user 0 app.zentutv.launcher APP_AUTO_START"), 0u);
    }
  });
}

// Recovery names the secure-settings grant only for a proven APK and the current user's grant.
TEST_F(GuardBatch, RecoveryNamesTheGrantOfTheCurrentUserOnly) {
  IN_PRIVATE_NET([] {
    const struct {
      const char* name;
      json granted;
      bool official;
      const char* message;
    } cases[] = {
        {"granted to user 0", {{"0", {kWriteSecure}}}, true, kGuardRecoveryGranted},
        {"granted to user 10 only", {{"10", {kWriteSecure}}}, true, kGuardRecoveryGeneric},
        {"not granted", json::object(), true, kGuardRecoveryGeneric},
        {"unproven APK", {{"0", {kWriteSecure}}}, false, kGuardRecoveryGeneric},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      GuardTV setup;
      setup.multi_user = true;
      setup.Standard(
          c.official ? StandInBytes("4.2.1-standard") : "a ZentuTV build no release lists",
          {0, 10});
      if (!c.granted.empty()) setup.seed["packages"][0]["granted_permissions"] = c.granted;
      LanTV tv;
      ASSERT_TRUE(StartGuardTV(setup, tv)) << tv.error;
      const GuardRun run = Start(tv, 0, ZentuTVGuardActionEnable, ZentuTVGuardPermissionRecovery);
      EXPECT_EQ(run.Result(6).state, ZentuTVGuardStateOnTV);
      EXPECT_EQ(run.Result(6).message, c.message);
    }
  });
}

// The TV changing under a batch that enables everything: a user switch on a late query, a
// reinstall, a cut link. The batch fails without a result, the TV keeps what it took, and a
// following check reports that.
TEST_F(GuardBatch, ABatchWhoseTVChangedShowsNoResult) {
  IN_PRIVATE_NET([] {
    constexpr char kReinstall[] = "/data/local/tmp/again.apk";
    const std::string late = "shell:cmd appops get --user 0 app.zentutv.launcher AUTO_START";
    const struct {
      const char* name;
      std::vector<tvsim::RunBefore> run_before;
      std::optional<tvsim::FaultTarget> cut_on;
      const char* message;
    } cases[] = {
        {"user switch", {{{late, 1}, "am switch-user 10"}}, {}, kGuardRunUserSwitched},
        {"reinstall",
         {{{late, 1}, std::string("pm install -r ") + kReinstall}},
         {},
         kGuardRunAPKChanged},
        // a dead link ends the batch with its own failure text, not a claim of a user switch
        {"link cut", {}, tvsim::FaultTarget{late, 1}, kGuardRunNoMessage},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      GuardTV setup;
      setup.multi_user = true;
      setup.run_before = c.run_before;
      setup.cut_on = c.cut_on;
      setup.Standard(StandInBytes("4.2.1-standard"), {0, 10});
      setup.seed["packages"][0]["signer"] = "zentutv-standin";  // the stand-ins' signer
      setup.files[kReinstall] = StandInBytes("4.2.1-standard");
      LanTV tv;
      ASSERT_TRUE(StartGuardTV(setup, tv)) << tv.error;
      const GuardRun run = Start(tv, 0, ZentuTVGuardActionEnable);
      EXPECT_FALSE(run.results) << "no partial result";
      ASSERT_TRUE(run.message);
      EXPECT_EQ(*run.message, c.message);
      EXPECT_GT(run.Count(late), 0u) << "the batch got that far";
      // What the steps before the change wrote stays on the TV.
      const json& secure = run.dump["secure_settings"]["0"];
      EXPECT_EQ(secure.value("enabled_accessibility_services", ""), kStandardGuardService);
      EXPECT_EQ(secure.value("enabled_notification_listeners", ""), kGuardListener);
      EXPECT_EQ(run.dump["app_ops"]["0"][kPackage].value("SYSTEM_ALERT_WINDOW", ""), "allow");
      if (c.run_before.empty() || c.message == std::string(kGuardRunAPKChanged)) {
        const GuardRun check = Start(tv, 0, ZentuTVGuardActionCheck);
        ASSERT_TRUE(check.results) << check.message.value_or("");
        EXPECT_EQ(check.Result(1).state, ZentuTVGuardStateOn);
        EXPECT_EQ(check.Result(2).state, ZentuTVGuardStateOn);
        EXPECT_EQ(check.Result(3).state, ZentuTVGuardStateOn);
        EXPECT_NE(check.Result(0).message, kGuardAccessibilityOff);
      } else {
        EXPECT_EQ(run.dump["current_user"], 10);
      }
    }
  });
}

}  // namespace
}  // namespace zentutv
