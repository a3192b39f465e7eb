// Desktop actions end to end: the assistant against seeded simulated TVs in a private network,
// asserting what the user was told, which commands reached the TV and what the TV kept.

#include "tv/desktop_action.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/bytes.h"
#include "platform/network_setting.h"
#include "tests/tv/phone.h"
#include "tests/tv/stand_in.h"
#include "tests/tv/tv_in_lan.h"
#include "tv/guard_accessibility.h"
#include "tv/guard_session.h"
#include "tv/read_desktop_state.h"
#include "tv/tv_settings.h"

namespace zentutv {
namespace {

using nlohmann::json;

constexpr char kStandardPath[] = "/data/app/app.zentutv.launcher-AbC123/base.apk";
constexpr char kGuardSettingsPage[] =
    "com.android.tv.settings/com.android.tv.settings.HomeSettings";
constexpr char kListPath[] = "/secure_settings/0/enabled_accessibility_services";
constexpr char kAccessibilityPage[] =
    "com.android.tv.settings/com.android.tv.settings.accessibility.AccessibilityActivity";

// The standard package as a published stand-in build ("" for a fixture of unknown digest),
// offering its home activity unless `home` is false.
json Standard(const std::string& standin, bool home = true) {
  json package = {{"name", kStandardPackage}, {"users", {0}}};
  if (home) package["home_activities"] = {kStandardHomeComponent};
  if (!standin.empty()) package["apks"] = {kStandardPath};
  return package;
}

struct ActionTV {
  std::string profile = "api34";
  bool multi_user = false;
  json seed = json::object();
  std::string standin;  // the stand-in at kStandardPath, if any
  std::vector<tvsim::RunBefore> run_before;
  std::vector<tvsim::FaultTarget> ignored;
};

struct ActionRun {
  bool success = false;
  std::string message;
  std::vector<std::string> progress;
  std::vector<std::string> opened;  // the start of every stream the phone opened
  json dump;                        // the TV's model afterwards
  json before;                      // and as it was before the action

  // The paths of the model the action (and the owner's hand) changed, as a JSON patch names
  // them: exactly what stayed on the TV.
  std::set<std::string> Changed() const {
    std::set<std::string> paths;
    for (const json& op : json::diff(before, dump)) paths.insert(op.value("path", ""));
    return paths;
  }

  size_t Count(const std::string& text) const {
    return std::count_if(opened.begin(), opened.end(),
                         [&](const std::string& s) { return s.find(text) != std::string::npos; });
  }
  bool Opened(const std::string& text) const {
    return std::any_of(opened.begin(), opened.end(),
                       [&](const std::string& s) { return s.find(text) != std::string::npos; });
  }
};

// The official catalogs point at a closed local port: a proof that needs them fails at once
// and nothing leaves the test's network.
void CloseTheCatalogs() {
  NetworkSetting setting;
  for (const char* host :
       {"zentutv.app", "github.com", "raw.githubusercontent.com", "api.github.com",
        "objects.githubusercontent.com", "release-assets.githubusercontent.com"}) {
    setting.mappings.push_back(HostMapping{host, "127.0.0.1", 1});
  }
  InstallNetworkSetting(setting);
}

// Starts the TV as `setup` says and runs one action; inside the private network.
ActionRun RunAction(const ActionTV& setup, ZentuTVDesktopAction action, ZentuTVEdition edition) {
  CloseTheCatalogs();
  LanTV tv;
  tv.options.android.profile = setup.profile;
  tv.options.android.multi_user = setup.multi_user;
  tv.options.adbd.faults.run_before = setup.run_before;
  tv.options.adbd.faults.ignored = setup.ignored;
  json seed = setup.seed;
  if (!setup.standin.empty()) seed["files"][kStandardPath] = StandIn(setup.standin);
  const auto seed_file = tv.dir.path() / "seed.json";
  std::ofstream(seed_file) << seed.dump();
  tv.options.seed = seed_file;
  ActionRun run;
  if (!tv.Start()) {
    ADD_FAILURE() << tv.error;
    return run;
  }
  run.before = json::parse(tv.simulator.device().tv().DumpJSON(), nullptr, false);
  Phone phone;
  bool done = false;
  ZentuTVPerformDesktopAction(
      kTVHost, 5555, action, edition,
      [&](const std::string& text) { run.progress.push_back(text); },
      [&](bool success, const std::string& message) {
        run.success = success;
        run.message = message;
        done = true;
      },
      phone.stores());
  EXPECT_TRUE(phone.loop().RunUntil([&] { return done; }, std::chrono::seconds(60)));
  for (const tvsim::WireEntry& entry : tv.simulator.wire_log().Snapshot()) {
    if (entry.kind == tvsim::WireEntry::Kind::kReceived && entry.command == kCommandOPEN) {
      run.opened.push_back(entry.preview);
    }
  }
  run.dump = json::parse(tv.simulator.device().tv().DumpJSON(), nullptr, false);
  return run;
}

json HomeSettingsPage() {
  return {{"android.settings.ACCESSIBILITY_SETTINGS", kAccessibilityPage},
          {"android.settings.HOME_SETTINGS", kGuardSettingsPage}};
}

TEST(TVSettingsOpened, OnlyAnAnswerWithoutErrorsThatShowsTheStartCounts) {
  const struct {
    std::optional<std::string> output;
    bool opened;
  } cases[] = {
      {std::nullopt, false},
      {"", false},
      {"Starting: Intent { act=android.settings.HOME_SETTINGS }\nStatus: ok\nActivity: a.b/.C\n"
       "Complete\n",
       true},
      {"Starting: Intent { act=x }\nStatus: ok\n", true},
      {"Activity: com.android.tv.settings/.Home\n", true},
      // the delivered-warning alone: the page was already in front
      {"Warning: Activity not started, intent has been delivered to currently running top-most "
       "instance.\n",
       true},
      // an error line wins over a later ok
      {"Starting: Intent { act=x }\nError: Activity not started, unable to resolve Intent { act=x "
       "flg=0x10000000 }\nStatus: ok\n",
       false},
      {"Error: Activity class {a.b/a.b.C} does not exist.\n", false},
      {"  exception: java.lang.SecurityException\nStatus: ok\n", false},
      {"SecurityException: Permission Denial\nActivity: a.b/.C\n", false},
      {"Status: timeout\nActivity: a.b/.C\n", false},
      {"STATUS: OK\n", true},
      // none of the three proofs
      {"Starting: Intent { act=x }\nComplete\n", false},
      {"Activity:\n", false},
      // "error" inside a line is no error line
      {"Starting: Intent { act=errors.page }\nStatus: ok\n", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TVSettingsOpened(c.output), c.opened) << c.output.value_or("(none)");
  }
}

// Set home asks for the change only when needed and believes only the re-resolved home.
TEST(DesktopAction, SetHomeIsVerifiedOnTheTV) {
  IN_PRIVATE_NET([] {
    ActionTV setup;
    setup.seed = {{"packages", {Standard("4.2.1-standard")}}};
    setup.standin = "4.2.1-standard";
    ActionRun run = RunAction(setup, ZentuTVDesktopActionSetHome, ZentuTVEditionStandard);
    EXPECT_TRUE(run.success) << run.message;
    EXPECT_EQ(run.message, kActionHomeVerified);
    EXPECT_TRUE(run.Opened("shell:cmd package set-home-activity"));
    EXPECT_EQ(run.dump["preferred_home"]["0"], kStandardHomeComponent);
    const std::vector<std::string> expected_order = {kActionCheckProgress, kActionSettingHome};
    std::vector<std::string> seen;
    for (const std::string& text : run.progress) {
      if (text == kActionCheckProgress || text == kActionSettingHome) seen.push_back(text);
    }
    EXPECT_EQ(seen, expected_order);

    // Already the home: verification alone, no request on the wire.
    setup.seed["preferred_home"] = {{"0", kStandardHomeComponent}};
    ActionRun again = RunAction(setup, ZentuTVDesktopActionSetHome, ZentuTVEditionStandard);
    EXPECT_TRUE(again.success) << again.message;
    EXPECT_EQ(again.message, kActionHomeVerified);
    EXPECT_FALSE(again.Opened("set-home-activity"));
    EXPECT_EQ(std::count(again.progress.begin(), again.progress.end(), kActionSettingHome), 0);
  });
}

// A set-home the TV drops falls back to the home settings page where the TV has one; the page
// opened stays open and the completion never says done.
TEST(DesktopAction, ADroppedSetHomeOpensTheHomePageWhereThereIsOne) {
  IN_PRIVATE_NET([] {
    for (bool page : {true, false}) {
      SCOPED_TRACE(page ? "with a home page" : "without");
      ActionTV setup;
      setup.seed = {{"packages", {Standard("4.2.1-standard")}}};
      if (page) setup.seed["settings_activities"] = HomeSettingsPage();
      setup.standin = "4.2.1-standard";
      setup.ignored = {{"shell:cmd package set-home-activity", 1}};
      ActionRun run = RunAction(setup, ZentuTVDesktopActionSetHome, ZentuTVEditionStandard);
      EXPECT_FALSE(run.success);
      EXPECT_EQ(run.message, page ? kActionHomePageOpened : kActionHomeNotAccepted);
      EXPECT_TRUE(run.Opened("shell:am start -W --user 0 -a"));
      EXPECT_NE(run.dump["preferred_home"].value("0", ""), kStandardHomeComponent)
          << "the TV kept no home";
      if (page) {
        EXPECT_EQ(run.dump["resumed_activity"], kGuardSettingsPage) << "the page stays open";
      }
      EXPECT_EQ(run.Changed(),
                page ? std::set<std::string>{"/resumed_activity"} : std::set<std::string>{})
          << "the opened page and nothing else";
    }
  });
}

TEST(DesktopAction, AUserSwitchAroundTheSetHomeIsReported) {
  IN_PRIVATE_NET([] {
    ActionTV setup;
    setup.multi_user = true;
    setup.seed = {{"packages", {Standard("4.2.1-standard")}}};
    setup.standin = "4.2.1-standard";
    setup.run_before = {{{"shell:cmd package set-home-activity", 1}, "am switch-user 10"}};
    ActionRun run = RunAction(setup, ZentuTVDesktopActionSetHome, ZentuTVEditionStandard);
    EXPECT_FALSE(run.success);
    EXPECT_EQ(run.message, kActionUserSwitchedAfterHome);
    EXPECT_EQ(run.dump["preferred_home"]["0"], kStandardHomeComponent)
        << "the set-home the TV took stays";
    EXPECT_EQ(run.dump["current_user"], 10);
    EXPECT_EQ(run.Changed(), (std::set<std::string>{"/preferred_home/0", "/current_user"}))
        << "the home the TV took and the owner's switch, nothing else";
  });
}

// Refusals that come before the TV is asked for anything: unknown codes, editions that are
// never a home (before any digest query), a TV too old for the guard, an unproven APK.
TEST(DesktopAction, RefusalsComeBeforeAnyChange) {
  IN_PRIVATE_NET([] {
    const struct {
      const char* name;
      std::string profile;
      json packages;
      std::string standin;
      ZentuTVDesktopAction action;
      ZentuTVEdition edition;
      const char* message;
    } cases[] = {
        {"action 4", "api34", {Standard("4.2.1-standard")}, "4.2.1-standard", 4, 0, kActionUnknown},
        {"action -1",
         "api34",
         {Standard("4.2.1-standard")},
         "4.2.1-standard",
         -1,
         0,
         kActionUnknown},
        {"edition not installed",
         "api34",
         {Standard("4.2.1-standard")},
         "4.2.1-standard",
         0,
         2,
         kActionEditionChanged},
        {"guard edition",
         "api34",
         {Standard("4.2.1-guard", false)},
         "4.2.1-guard",
         0,
         1,
         kActionNotHomeCandidate},
        {"standard or guard", "api34", {Standard("", false)}, "", 0, 3, kActionNotHomeCandidate},
        {"unproven APK", "api34", {Standard("")}, "", 0, 0, kActionUnproven},
        // without a digest tool the state cannot tell standard from guard: edition 3
        {"API 19 guard", "api19", {Standard("3.1-standard")}, "3.1-standard", 1, 3, kActionNoGuard},
        {"API 19 accessibility",
         "api19",
         {Standard("3.1-standard")},
         "3.1-standard",
         2,
         3,
         kActionNoGuard},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      ActionTV setup;
      setup.profile = c.profile;
      setup.seed = {{"packages", c.packages}};
      setup.standin = c.standin;
      ActionRun run = RunAction(setup, c.action, c.edition);
      EXPECT_FALSE(run.success);
      EXPECT_EQ(run.message, c.message);
      EXPECT_FALSE(run.Opened("set-home-activity"));
      EXPECT_FALSE(run.Opened("am start"));
      EXPECT_FALSE(run.Opened("settings put"));
      if (c.message == std::string(kActionNotHomeCandidate)) {
        // The state read alone (an unknown action ends right after it) asks as many digests.
        const ActionRun read_only = RunAction(setup, 4, c.edition);
        EXPECT_EQ(run.Count("sha256"), read_only.Count("sha256")) << "no digest work of its own";
      }
    }
  });
}

// Action 1 goes through a guard session: the proof, the written list read back, the binding;
// what the TV does not confirm is no success, and the written list stays.
TEST(DesktopAction, EnableGuardIsProvenWrittenAndVerified) {
  IN_PRIVATE_NET([] {
    const struct {
      const char* name;
      std::string standin;  // "" for a build no release lists
      bool binds;
      bool success;
      const char* message;
      std::set<std::string> changed;
    } cases[] = {
        // the TV switches accessibility on itself once a listed service binds
        {"bound",
         "4.2.1-standard",
         true,
         true,
         kGuardAccessibilityBound,
         {kListPath, "/secure_settings/0/accessibility_enabled"}},
        {"never bound", "4.2.1-standard", false, false, kGuardAccessibilityUnbound, {kListPath}},
        {"unproven APK", "", true, false, kGuardManualUnproven, {}},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      ActionTV setup;
      json package = Standard(c.standin);
      package["accessibility_services"] = {kStandardGuardService};
      package["accessibility_binds"] = c.binds;
      setup.seed = {{"packages", {package}}};
      setup.standin = c.standin;
      const ActionRun run =
          RunAction(setup, ZentuTVDesktopActionEnableGuard, ZentuTVEditionStandard);
      EXPECT_EQ(run.success, c.success);
      EXPECT_EQ(run.message, c.message);
      EXPECT_NE(std::find(run.progress.begin(), run.progress.end(), kGuardProofProgress),
                run.progress.end());
      EXPECT_EQ(run.Changed(), c.changed);
      if (!c.changed.empty()) {
        EXPECT_EQ(run.dump.value(json::json_pointer(kListPath), ""), kStandardGuardService);
      }
    }
  });
}

// Unknown action, then the edition, then the user: each check speaks before the next one.
TEST(DesktopAction, TheCommonChecksComeInTheirOrder) {
  IN_PRIVATE_NET([] {
    ActionTV setup;
    setup.multi_user = true;
    setup.seed = {{"packages", {Standard("4.2.1-standard")}}};
    setup.standin = "4.2.1-standard";
    const ActionRun unknown = RunAction(setup, 4, ZentuTVEditionLite);
    EXPECT_EQ(unknown.message, kActionUnknown) << "the action is checked before the edition";
    EXPECT_NE(std::find(unknown.progress.begin(), unknown.progress.end(), kActionCheckProgress),
              unknown.progress.end());
    // The owner switches users right after the state read's own user queries.
    const size_t read_asks = unknown.Count("shell:am get-current-user");
    ASSERT_GT(read_asks, 0u);
    setup.run_before = {
        {{"shell:am get-current-user", static_cast<uint32_t>(read_asks + 1)}, "am switch-user 10"}};
    const ActionRun edition = RunAction(setup, ZentuTVDesktopActionSetHome, ZentuTVEditionLite);
    EXPECT_EQ(edition.message, kActionEditionChanged) << "the edition before the user";
    const ActionRun user = RunAction(setup, ZentuTVDesktopActionSetHome, ZentuTVEditionStandard);
    EXPECT_FALSE(user.success);
    EXPECT_EQ(user.message, kActionUserChanged);
    EXPECT_FALSE(user.Opened("set-home-activity"));
    EXPECT_EQ(user.Changed(), std::set<std::string>{"/current_user"}) << "only the owner's switch";

    // A state read that fails ends the action with the read's own text, before the rest.
    ActionTV unreadable = setup;
    unreadable.run_before.clear();
    unreadable.seed["properties"] = {{"ro.build.version.sdk", "3x"}};
    const ActionRun unread = RunAction(unreadable, 4, ZentuTVEditionLite);
    EXPECT_FALSE(unread.success);
    EXPECT_EQ(unread.message, kStateAPIUnreadable) << "the read's failure comes before the action";
    EXPECT_TRUE(unread.Changed().empty());
  });
}

// The pages open with the user's option; the API 19 TV still opens its home page on request.
TEST(DesktopAction, SettingsPagesOpenAndStayOpen) {
  IN_PRIVATE_NET([] {
    ActionTV setup;
    setup.seed = {{"packages", {Standard("4.2.1-standard")}},
                  {"settings_activities", HomeSettingsPage()}};
    setup.standin = "4.2.1-standard";
    ActionRun accessibility =
        RunAction(setup, ZentuTVDesktopActionOpenAccessibilitySettings, ZentuTVEditionStandard);
    EXPECT_TRUE(accessibility.success) << accessibility.message;
    EXPECT_EQ(accessibility.message, kActionAccessibilityOpened);
    EXPECT_NE(std::find(accessibility.progress.begin(), accessibility.progress.end(),
                        kActionOpeningAccessibility),
              accessibility.progress.end());
    EXPECT_EQ(accessibility.dump["resumed_activity"], kAccessibilityPage);

    ActionRun home = RunAction(setup, ZentuTVDesktopActionOpenHomeSettings, ZentuTVEditionStandard);
    EXPECT_TRUE(home.success) << home.message;
    EXPECT_EQ(home.message, kActionHomeSettingsOpened);
    EXPECT_EQ(home.dump["resumed_activity"], kGuardSettingsPage);

    ActionTV old;
    old.profile = "api19";
    old.seed = {{"packages", {Standard("3.1-standard")}}};
    old.standin = "3.1-standard";
    ActionRun old_home =
        RunAction(old, ZentuTVDesktopActionOpenHomeSettings, ZentuTVEditionStandardOrGuard);
    EXPECT_FALSE(old_home.success);
    EXPECT_EQ(old_home.message, kActionHomeSettingsNotOpened) << "asked, and the TV has no page";
    EXPECT_TRUE(old_home.Opened("shell:am start -W --user 0 -a"));
    EXPECT_EQ(old_home.Changed(), std::set<std::string>{}) << "no page, nothing changed";
  });
}

}  // namespace
}  // namespace zentutv
