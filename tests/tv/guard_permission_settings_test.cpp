// The settings page of one guard permission, end to end: the assistant against seeded simulated
// TVs in a private network, asserting what the user was told, which pages the TV was asked to
// start and in which order, and what the TV shows afterwards.

#include "tv/guard_permission_settings.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/tv/guard_fixture.h"

namespace zentutv {
namespace {

using nlohmann::json;

constexpr char kMainActivity[] = "app.zentutv.launcher/app.vintrel.tv.MainActivity";
constexpr char kNotificationPage[] = "-a android.settings.ACTION_NOTIFICATION_LISTENER_SETTINGS";
constexpr char kOverlayPage[] = "-a android.settings.action.MANAGE_OVERLAY_PERMISSION";
constexpr char kUsagePage[] = "-a android.settings.USAGE_ACCESS_SETTINGS";
constexpr char kBatteryPage[] = "-a android.settings.IGNORE_BATTERY_OPTIMIZATION_SETTINGS";
constexpr char kDetailsPage[] =
    "-a android.settings.APPLICATION_DETAILS_SETTINGS -d package:app.zentutv.launcher";
constexpr char kAccessibilityPage[] = "-a android.settings.ACCESSIBILITY_SETTINGS";
// What the api34 profile starts for those actions.
constexpr char kTVSettings[] = "com.android.tv.settings/com.android.tv.settings.";
constexpr char kDetailsActivity[] = "device.apps.AppManagementActivity";

struct OpenerRun {
  bool success = false;
  std::string message;
  std::vector<std::string> progress;  // the opener's own, after the runner's connection texts
  std::vector<std::string> tries;     // the arguments of every "am start", in order
  size_t shells = 0;                  // shell streams of any kind
  json model;                         // the TV's state afterwards
};

// The text the opener reports for `label`.
std::string WithLabel(const char* text, const std::string& label) {
  std::string out = text;
  out.replace(out.find("%@"), 2, label);
  return out;
}

std::string OpeningProgress(const std::string& label) {
  return std::string(kGuardSettingsOpening) + "（" + label + "）";
}

// Starts the TV as `setup` says and opens `permission`'s page; inside the private network.
OpenerRun RunOpener(const GuardTV& setup, ZentuTVEdition edition,
                    ZentuTVGuardPermission permission) {
  InstallNetworkSetting(UnreachableCatalogs());
  LanTV tv;
  tv.options.android.profile = setup.profile;
  tv.options.android.multi_user = setup.multi_user;
  tv.options.adbd.faults.run_before = setup.run_before;
  json seed = setup.seed;
  for (const auto& [path, bytes] : setup.files) seed["files"][path] = Base64Encode(AsBytes(bytes));
  const auto seed_file = tv.dir.path() / "seed.json";
  std::ofstream(seed_file) << seed.dump();
  tv.options.seed = seed_file;
  OpenerRun run;
  if (!tv.Start()) {
    ADD_FAILURE() << tv.error;
    return run;
  }
  Phone phone;
  bool done = false;
  ZentuTVOpenGuardPermissionSettings(
      kTVHost, 5555, edition, permission,
      [&](const std::string& text) {
        if (text.starts_with(kGuardSettingsOpening)) run.progress.push_back(text);
      },
      [&](bool success, const std::string& message) {
        run.success = success;
        run.message = message;
        done = true;
      },
      phone.stores());
  EXPECT_TRUE(phone.loop().RunUntil([&] { return done; }, std::chrono::seconds(60)));
  const std::string start = "shell:am start -W --user 0 ";
  for (const tvsim::WireEntry& entry : tv.simulator.wire_log().Snapshot()) {
    if (entry.kind != tvsim::WireEntry::Kind::kReceived || entry.command != kCommandOPEN) continue;
    run.shells += entry.service.starts_with("shell:");
    if (entry.service.starts_with(start)) run.tries.push_back(entry.service.substr(start.size()));
  }
  run.model = TVModel(tv);
  InstallNetworkSetting({});
  return run;
}

// A published standard build on api34, its pages as the profile has them unless `pages` says.
GuardTV StandardTV(std::optional<json> pages = std::nullopt) {
  GuardTV setup;
  setup.Standard(StandInBytes("4.2.1-standard"));
  if (pages) setup.seed["settings_activities"] = *pages;
  return setup;
}

// A guard build: the standard package, never a home, its main activity an exported one unless
// `main_activity` is false.
GuardTV GuardEditionTV(bool main_activity = true) {
  GuardTV setup;
  json package = {{"name", kStandardPackage},
                  {"app_id", kStandardAppId},
                  {"apks", {kStandardAPK}},
                  {"users", {0}},
                  {"accessibility_services", {kStandardGuardService}}};
  if (main_activity) package["activities"] = {kMainActivity};
  return setup.Add(package, kStandardAPK, StandInBytes("4.2.1-guard"));
}

json DetailsOnly() {
  return {{"android.settings.APPLICATION_DETAILS_SETTINGS",
           std::string(kTVSettings) + kDetailsActivity}};
}

// Each permission's pages go out in order; the first the TV shows ends the tries, and the
// page stays in front.
TEST(GuardPermissionSettings, CandidatePagesAreTriedInOrderUntilOneOpens) {
  IN_PRIVATE_NET([] {
    json battery = DetailsOnly();
    battery["android.settings.IGNORE_BATTERY_OPTIMIZATION_SETTINGS"] =
        std::string(kTVSettings) + "device.apps.BatteryOptimizationActivity";
    const struct {
      const char* name;
      ZentuTVGuardPermission permission;
      std::optional<json> pages;
      std::vector<std::string> tries;
      const char* resumed;  // below kTVSettings; none when nothing opened
    } cases[] = {
        {"notification, the profile's page",
         1,
         {},
         {kNotificationPage},
         "device.apps.specialaccess.NotificationAccessActivity"},
        {"notification, app details only",
         1,
         DetailsOnly(),
         {kNotificationPage, kDetailsPage},
         kDetailsActivity},
        {"overlay, app details only",
         2,
         DetailsOnly(),
         {kOverlayPage, kDetailsPage},
         kDetailsActivity},
        {"usage, the profile's page",
         3,
         {},
         {kUsagePage},
         "device.apps.specialaccess.UsageAccessActivity"},
        {"usage, app details only", 3, DetailsOnly(), {kUsagePage, kDetailsPage}, kDetailsActivity},
        // the api34 profile, like Android TV, has no battery optimisation page
        {"background, the profile's pages", 4, {}, {kBatteryPage, kDetailsPage}, kDetailsActivity},
        {"background, a battery page",
         4,
         battery,
         {kBatteryPage},
         "device.apps.BatteryOptimizationActivity"},
        {"auto-start", 5, {}, {kDetailsPage}, kDetailsActivity},
        {"overlay, no pages at all", 2, json::object(), {kOverlayPage, kDetailsPage}, nullptr},
        {"auto-start, no pages at all", 5, json::object(), {kDetailsPage}, nullptr},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      const OpenerRun run = RunOpener(StandardTV(c.pages), ZentuTVEditionStandard, c.permission);
      const std::string label(*GuardPermissionLabel(c.permission));
      EXPECT_EQ(run.tries, c.tries);
      EXPECT_EQ(run.progress, std::vector<std::string>{OpeningProgress(label)});
      EXPECT_EQ(run.success, c.resumed != nullptr);
      if (c.resumed == nullptr) {
        EXPECT_EQ(run.message, WithLabel(kGuardSettingsNotOpened, label));
        continue;
      }
      EXPECT_EQ(run.message, WithLabel(kGuardSettingsOpened, label));
      EXPECT_EQ(run.model["resumed_activity"], std::string(kTVSettings) + c.resumed);
    }
  });
}

// Permission 0 is the accessibility page of the desktop actions, for the state's user.
TEST(GuardPermissionSettings, TheAccessibilityGuardOpensTheAccessibilityPage) {
  IN_PRIVATE_NET([] {
    const std::string label = "无障碍桌面守护";
    const OpenerRun run = RunOpener(StandardTV(), ZentuTVEditionStandard, 0);
    EXPECT_TRUE(run.success) << run.message;
    EXPECT_EQ(run.tries, std::vector<std::string>{kAccessibilityPage});
    EXPECT_EQ(run.message, WithLabel(kGuardSettingsOpened, label));
    EXPECT_EQ(run.progress, std::vector<std::string>{OpeningProgress(label)});
    EXPECT_EQ(run.model["resumed_activity"],
              std::string(kTVSettings) + "accessibility.AccessibilityActivity");

    const OpenerRun none = RunOpener(StandardTV(json::object()), ZentuTVEditionStandard, 0);
    EXPECT_FALSE(none.success);
    EXPECT_EQ(none.tries, std::vector<std::string>{kAccessibilityPage});
    EXPECT_EQ(none.message, WithLabel(kGuardSettingsNotOpened, label));
  });
}

// The recovery switch lives in the app: its own activity is tried first, but only for an APK
// proven official in this operation; the standard main activity serves the guard edition.
TEST(GuardPermissionSettings, RecoveryStartsTheOwnActivityOnlyForAProvenAPK) {
  IN_PRIVATE_NET([] {
    GuardTV unproven;
    unproven.Standard("a ZentuTV build no release lists");
    GuardTV unproven_without_pages = unproven;
    unproven_without_pages.seed["settings_activities"] = json::object();
    const struct {
      const char* name;
      GuardTV setup;
      ZentuTVEdition edition;
      std::vector<std::string> tries;
      std::string resumed;  // empty when nothing opened
    } cases[] = {
        {"guard edition",
         GuardEditionTV(),
         ZentuTVEditionGuard,
         {std::string("-n ") + kMainActivity},
         kMainActivity},
        {"guard edition, activity not started",
         GuardEditionTV(false),
         ZentuTVEditionGuard,
         {std::string("-n ") + kMainActivity, kDetailsPage},
         std::string(kTVSettings) + kDetailsActivity},
        {"standard edition",
         StandardTV(),
         ZentuTVEditionStandard,
         {std::string("-n ") + kMainActivity},
         kMainActivity},
        {"unproven APK",
         unproven,
         ZentuTVEditionStandard,
         {kDetailsPage},
         std::string(kTVSettings) + kDetailsActivity},
        {"unproven APK, no pages",
         unproven_without_pages,
         ZentuTVEditionStandard,
         {kDetailsPage},
         ""},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      const OpenerRun run = RunOpener(c.setup, c.edition, ZentuTVGuardPermissionRecovery);
      EXPECT_EQ(run.tries, c.tries);
      EXPECT_EQ(run.success, !c.resumed.empty());
      if (c.resumed.empty()) {
        EXPECT_EQ(run.message, WithLabel(kGuardSettingsNotOpened, "守护自动恢复"));
        continue;
      }
      EXPECT_EQ(run.message, kGuardSettingsRecoveryOpened);
      EXPECT_EQ(run.model["resumed_activity"], c.resumed);
    }
  });
}

// Refusals before any page: an unknown code before even the state read, a permission the
// edition or Android version does not have, an edition no longer installed.
TEST(GuardPermissionSettings, RefusalsComeBeforeAnyPage) {
  IN_PRIVATE_NET([] {
    GuardTV lite;
    lite.Lite(StandInBytes("4.2.1-lite"));
    GuardTV api22;  // no digest tool there: the standard package reads as standard or guard
    api22.profile = "api22";
    api22.Standard(StandInBytes("4.2.1-standard"));
    const struct {
      const char* name;
      GuardTV setup;
      ZentuTVEdition edition;
      ZentuTVGuardPermission permission;
      const char* message;
    } cases[] = {
        {"permission 7", StandardTV(), ZentuTVEditionStandard, 7, kGuardSettingsPermissionUnknown},
        {"permission -1", StandardTV(), ZentuTVEditionStandard, -1,
         kGuardSettingsPermissionUnknown},
        {"lite, notification", lite, ZentuTVEditionLite, 1, kGuardSettingsUnsupported},
        {"lite, recovery", lite, ZentuTVEditionLite, 6, kGuardSettingsUnsupported},
        {"API 22, background", api22, ZentuTVEditionStandardOrGuard, 4, kGuardSettingsUnsupported},
        {"lite not installed", StandardTV(), ZentuTVEditionLite, 5, kGuardSettingsStateChanged},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      const OpenerRun run = RunOpener(c.setup, c.edition, c.permission);
      EXPECT_FALSE(run.success);
      EXPECT_EQ(run.message, c.message);
      EXPECT_EQ(run.tries, std::vector<std::string>{});
      EXPECT_EQ(run.progress, std::vector<std::string>{});
      if (std::string_view(c.message) == kGuardSettingsPermissionUnknown) {
        EXPECT_EQ(run.shells, 0u) << "nothing asked of the TV";
      }
    }
  });
}

// The owner switches users with the remote: the opener stops before the next try, and never
// starts a page for a user who is no longer in front.
TEST(GuardPermissionSettings, AUserSwitchStopsTheTries) {
  IN_PRIVATE_NET([] {
    const struct {
      const char* name;
      tvsim::FaultTarget target;
      std::vector<std::string> tries;
    } cases[] = {
        // the state read and the check after it are the first two user queries
        {"before the first try", {"shell:am get-current-user", 3}, {}},
        {"during the first try", {"shell:am start", 1}, {kBatteryPage}},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      GuardTV setup = StandardTV();
      setup.multi_user = true;
      setup.run_before = {{c.target, "am switch-user 10"}};
      const OpenerRun run = RunOpener(setup, ZentuTVEditionStandard, 4);
      EXPECT_FALSE(run.success);
      EXPECT_EQ(run.message, WithLabel(kGuardSettingsNotOpened, "后台运行"));
      EXPECT_EQ(run.tries, c.tries) << "app details would come next";
      EXPECT_EQ(run.model["current_user"], 10);
    }
  });
}

}  // namespace
}  // namespace zentutv
