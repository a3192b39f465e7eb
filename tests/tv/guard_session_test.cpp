// The guard session against seeded simulated TVs in a private network: the official-APK proof,
// the write gate, the accessibility guard, app ops and the device-wide reads, each called
// directly on an authorised link; what the TV kept is read from its state afterwards.

#include <gtest/gtest.h>

#include <chrono>

#include "tests/install/release_site.h"
#include "tests/tv/guard_fixture.h"
#include "tv/editions.h"
#include "tv/guard_accessibility.h"
#include "tv/guard_apk.h"
#include "tv/guard_app_op.h"
#include "tv/guard_device.h"

namespace zentutv {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr char kWebsitePath[] = "/updates/independent.json";
constexpr char kMirrorHost[] = "raw.githubusercontent.com";
constexpr char kMirrorPath[] = "/Ostrel21/zentu-tv/main/website/updates/independent.json";
constexpr char kUnpublished[] = "a ZentuTV build no release lists";
constexpr char kServicesKey[] = "enabled_accessibility_services";

class Guard : public testing::Test {
 protected:
  void SetUp() override { InstallNetworkSetting(UnreachableCatalogs()); }
  void TearDown() override { InstallNetworkSetting({}); }
};

// A value of the TV's state, or "<unset>" where it has none.
std::string StateValue(const LanTV& tv, const std::string& pointer) {
  return TVModel(tv).value(json::json_pointer(pointer), std::string("<unset>"));
}

std::string SecureSetting(const LanTV& tv, const std::string& key, int user = 0) {
  return StateValue(tv, "/secure_settings/" + std::to_string(user) + "/" + key);
}

std::string PackageOp(const LanTV& tv, const std::string& op) {
  return StateValue(tv, "/app_ops/0/app.zentutv.launcher/" + op);
}

// The preparation without progress; its outcome is in the session.
void Prepare(ZentuTVGuardSession& session) {
  PrepareGuardSessionForMutation(session, nullptr);
}

TEST_F(Guard, PublishedDigestsProveTheirEditionByToolOrByPull) {
  IN_PRIVATE_NET([] {
    struct Case {
      const char* profile;
      const char* standin;
      ZentuTVEdition edition;  // what the state reads and the proof is asked for
      bool pulled;             // no digest tool on this TV
    };
    for (const Case& c :
         {Case{"api34", "4.2.1-standard", 0, false}, Case{"api34", "4.2.1-guard", 1, false},
          Case{"api34", "4.2.1-lite", 2, false}, Case{"api25", "3.1-standard", 0, true}}) {
      SCOPED_TRACE(c.standin);
      GuardTV setup;
      setup.profile = c.profile;
      const std::string bytes = StandInBytes(c.standin);
      if (c.edition == ZentuTVEditionLite) {
        setup.Lite(bytes);
      } else {
        setup.Standard(bytes);
      }
      OnGuardTV(setup, c.edition, ZentuTVGuardActionEnable, [&](ZentuTVGuardSession& s, LanTV& tv) {
        SCOPED_TRACE(c.standin);  // assertions here run on the worker
        const std::string path = c.edition == ZentuTVEditionLite ? kLiteAPK : kStandardAPK;
        EXPECT_EQ(VerifiedGuardAPKPath(s.link, *s.state, c.edition), path);
        EXPECT_EQ(OpenedWith(Opened(tv), "sync:") > 0, c.pulled)
            << "pulled only where no tool hashes the file";
        for (ZentuTVEdition other : {0, 1, 2, 3}) {
          if (other == c.edition) continue;
          EXPECT_EQ(VerifiedGuardAPKPath(s.link, *s.state, other), std::nullopt)
              << "edition " << other << " is not what the TV holds";
        }
        Prepare(s);
        EXPECT_EQ(s.verifiedAPKPath, path);
        EXPECT_EQ(s.manualReason, std::nullopt);
      });
    }
  });
}

TEST_F(Guard, StandardOrGuardTakesEitherFullBuildAndRefusesLite) {
  IN_PRIVATE_NET([] {
    // Without "cmd" the TV cannot say whether the standard package is home, so an APK it cannot
    // hash reads as edition 3; the proof pulls the file.
    for (const auto& [standin, proves] : std::vector<std::pair<const char*, bool>>{
             {"4.2.1-standard", true}, {"4.1-guard", true}, {"4.2.1-lite", false}}) {
      SCOPED_TRACE(standin);
      GuardTV setup;
      setup.profile = "api22";
      setup.Standard(StandInBytes(standin));
      OnGuardTV(setup, ZentuTVEditionStandardOrGuard, ZentuTVGuardActionEnable,
                [&](ZentuTVGuardSession& s, LanTV&) {
                  SCOPED_TRACE(standin);  // assertions here run on the worker
                  ASSERT_EQ(s.state->editions(), std::vector<ZentuTVEdition>{3});
                  EXPECT_EQ(VerifiedGuardAPKPath(s.link, *s.state, 3).has_value(), proves);
                });
    }
  });
}

TEST_F(Guard, LiveCatalogDigestPassesAndAnUnknownOneRefusesEveryWrite) {
  IN_PRIVATE_NET([] {
    for (bool listed : {true, false}) {
      SCOPED_TRACE(listed ? "listed in the live catalog" : "listed nowhere");
      ReleaseSite site;
      const std::string digest = listed ? Sha256Hex(kUnpublished) : std::string(64, 'e');
      const json catalog = {
          {"schema", 1},
          {"distribution", "independent"},
          {"version", "9.0"},
          {"packages", {{"standard", {{"sha256", digest}, {"versionCode", 900}, {"minSdk", 21}}}}}};
      site.Put("zentutv.app", kWebsitePath, catalog.dump());
      site.Put(kMirrorHost, kMirrorPath, catalog.dump());
      ASSERT_TRUE(site.Start());
      InstallNetworkSetting(site.Setting());
      GuardTV setup;
      setup.Standard(kUnpublished).Secure({});
      OnGuardTV(setup, 0, ZentuTVGuardActionEnable, [&](ZentuTVGuardSession& s, LanTV& tv) {
        SCOPED_TRACE(listed ? "listed in the live catalog"
                            : "listed nowhere");  // assertions here run on the worker
        std::vector<std::string> progress;
        PrepareGuardSessionForMutation(s, [&](const std::string& t) { progress.push_back(t); });
        EXPECT_EQ(progress, std::vector<std::string>{kGuardProofProgress});
        EXPECT_FALSE(site.Requests().empty()) << "the catalogs were read for an unknown digest";
        if (listed) {
          EXPECT_EQ(s.verifiedAPKPath, kStandardAPK);
          EXPECT_EQ(s.manualReason, std::nullopt);
          return;
        }
        EXPECT_EQ(s.verifiedAPKPath, std::nullopt);
        EXPECT_EQ(s.manualReason, kGuardManualUnproven);
        const ZentuTVGuardPermissionResult a = GuardAccessibility(s);
        EXPECT_EQ(a.state, 5);
        EXPECT_EQ(a.message, kGuardManualUnproven);
        const ZentuTVGuardPermissionResult o = GuardAppOp(s, 2, "SYSTEM_ALERT_WINDOW");
        EXPECT_EQ(o.state, 5);
        EXPECT_EQ(o.message, kGuardManualUnproven);
        EXPECT_EQ(SecureSetting(tv, kServicesKey), "<unset>") << "nothing written";
        EXPECT_EQ(OpenedWith(Opened(tv), " set "), 0u);
        EXPECT_EQ(OpenedWith(Opened(tv), " put "), 0u);
      });
      InstallNetworkSetting(UnreachableCatalogs());
    }
  });
}

TEST_F(Guard, AnUnreachableCatalogEndsTheProofWithinItsBound) {
  IN_PRIVATE_NET([] {
    // Refused at once, or accepted and never answered until the catalog's own 12 s bound.
    for (bool silent : {false, true}) {
      SCOPED_TRACE(silent ? "a silent server" : "nothing listens");
      ReleaseSite site;
      if (silent) {
        ASSERT_TRUE(site.Start({"--stall", std::string("zentutv.app") + kWebsitePath + "=60000",
                                "--stall", std::string(kMirrorHost) + kMirrorPath + "=60000"}));
        InstallNetworkSetting(site.Setting());
      }
      GuardTV setup;
      setup.Standard(kUnpublished);
      OnGuardTV(setup, 0, ZentuTVGuardActionEnable, [&](ZentuTVGuardSession& s, LanTV&) {
        SCOPED_TRACE(silent ? "a silent server" : "nothing listens");
        const Clock::time_point start = Clock::now();
        Prepare(s);
        const auto took = Clock::now() - start;
        EXPECT_LE(took, std::chrono::seconds(16)) << "the catalog bound is 12 s";
        if (silent) {
          EXPECT_GE(took, std::chrono::seconds(5)) << "the server held the reads (idle limit 6 s)";
        }
        EXPECT_EQ(s.manualReason, kGuardManualUnproven);
      });
      InstallNetworkSetting(UnreachableCatalogs());
    }
  });
}

TEST_F(Guard, Api35WritesNothingButReadsAndReportsWhatIsAlreadySo) {
  IN_PRIVATE_NET([] {
    GuardTV setup;
    setup.profile = "api35";
    setup.Standard(StandInBytes("4.2.1-standard")).Secure({});
    setup.seed["app_ops"] = {{"0", {{"app.zentutv.launcher", {{"SYSTEM_ALERT_WINDOW", "allow"}}}}}};
    OnGuardTV(setup, 0, ZentuTVGuardActionEnable, [&](ZentuTVGuardSession& s, LanTV& tv) {
      Prepare(s);
      EXPECT_EQ(s.manualReason, kGuardManualSystem);
      EXPECT_EQ(s.verifiedAPKPath, std::nullopt);
      const ZentuTVGuardPermissionResult a = GuardAccessibility(s);
      EXPECT_EQ(a.state, 5);
      EXPECT_EQ(a.message, kGuardManualSystem);
      const ZentuTVGuardPermissionResult o = GuardAppOp(s, 2, "SYSTEM_ALERT_WINDOW");
      EXPECT_EQ(o.state, 2) << "already in the wanted state: " << o.message;
      EXPECT_EQ(o.message, kGuardAppOpAllowed);
      const ZentuTVGuardPermissionResult u = GuardAppOp(s, 3, "GET_USAGE_STATS");
      EXPECT_EQ(u.state, 5);
      EXPECT_EQ(u.message, kGuardManualSystem);
      s.action = ZentuTVGuardActionCheck;
      EXPECT_EQ(GuardAccessibility(s).state, 1) << "checks read as usual";
      EXPECT_EQ(OpenedWith(Opened(tv), " set "), 0u);
      EXPECT_EQ(OpenedWith(Opened(tv), " put "), 0u);
      EXPECT_EQ(OpenedWith(Opened(tv), "device_policy"), 0u) << "API 35 stops before asking";
    });
  });
}

TEST_F(Guard, PolicyAndRestrictedSettingsLeaveChangesToTheTV) {
  IN_PRIVATE_NET([] {
    struct Case {
      const char* why;
      const char* profile;
      bool device_policy = false;
      bool restricted_settings = false;
      json seed = json::object();
      bool manual = true;
    };
    const json bare = {{"admin", "com.tvsim.mdm/com.tvsim.mdm.AdminReceiver"},
                       {"user_restrictions", {"no_install_apps", "no_control_apps"}}};
    const json ignore = {
        {"0", {{"app.zentutv.launcher", {{"ACCESS_RESTRICTED_SETTINGS", "ignore"}}}}}};
    const Case cases[] = {
        {"a device admin", "api34", true},
        {"a bare restriction line", "api34", false, false, {{"device_policy", bare}}},
        {"API 33, restricted settings denied", "api33", false, true},
        {"API 33, restricted settings ignore", "api33", false, false, {{"app_ops", ignore}}},
        {"API 33, only the default allows", "api33", false, false, json::object(), false},
        {"API 34, nothing restricts", "api34", false, false, json::object(), false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.why);
      GuardTV setup;
      setup.profile = c.profile;
      setup.device_policy = c.device_policy;
      setup.restricted_settings = c.restricted_settings;
      setup.seed = c.seed;
      setup.Standard(StandInBytes("4.2.1-standard")).Secure({});
      OnGuardTV(setup, 0, ZentuTVGuardActionEnable, [&](ZentuTVGuardSession& s, LanTV& tv) {
        SCOPED_TRACE(c.why);  // assertions here run on the worker
        const size_t hashed = OpenedWith(Opened(tv), "sha256sum");
        Prepare(s);
        if (!c.manual) {
          EXPECT_EQ(s.manualReason, std::nullopt);
          EXPECT_EQ(s.verifiedAPKPath, kStandardAPK);
          return;
        }
        EXPECT_EQ(s.manualReason, kGuardManualSystem);
        EXPECT_EQ(OpenedWith(Opened(tv), "sha256sum"), hashed) << "no proof once manual";
        const ZentuTVGuardPermissionResult a = GuardAccessibility(s);
        EXPECT_EQ(a.state, 5);
        EXPECT_EQ(a.message, kGuardManualSystem);
        EXPECT_EQ(SecureSetting(tv, kServicesKey), "<unset>");
      });
    }
  });
}

TEST_F(Guard, CurrentUserTenPutsItsOptionOnEveryPerUserCommand) {
  IN_PRIVATE_NET([] {
    GuardTV setup;
    setup.multi_user = true;
    setup.Standard(StandInBytes("4.2.1-standard"), {0, 10});
    setup.seed["current_user"] = 10;
    setup.seed["secure_settings"] = {{"0", {{"accessibility_enabled", "0"}}},
                                     {"10", {{"accessibility_enabled", "0"}}}};
    OnGuardTV(setup, 0, ZentuTVGuardActionEnable, [&](ZentuTVGuardSession& s, LanTV& tv) {
      ASSERT_EQ(s.state->androidUser(), 10);
      Prepare(s);
      ASSERT_EQ(s.verifiedAPKPath, kStandardAPK) << s.manualReason.value_or("");
      EXPECT_EQ(GuardAccessibility(s).state, 2);
      EXPECT_EQ(GuardAppOp(s, 2, "SYSTEM_ALERT_WINDOW").state, 2);
      EXPECT_EQ(SecureSetting(tv, kServicesKey, 10), kStandardGuardService);
      EXPECT_EQ(SecureSetting(tv, kServicesKey, 0), "<unset>") << "the owner's list untouched";
      for (const std::string& command : Opened(tv)) {
        const bool per_user = command.find("settings") != std::string::npos ||
                              command.find("appops") != std::string::npos ||
                              command.find("pm path") != std::string::npos;
        if (per_user) {
          EXPECT_NE(command.find(" --user 10 "), std::string::npos) << command;
        }
        EXPECT_EQ(command.find("--user 0"), std::string::npos) << command;
      }
    });
  });
}

TEST_F(Guard, AUserSwitchOrANewAPKAfterTheProofRefusesThisAndLaterWrites) {
  IN_PRIVATE_NET([] {
    // The owner acts with the remote just before the guard's own first read of the list (the
    // state read asked for it once): after the proof, before the first write.
    const tvsim::FaultTarget first_guard_read = {
        "shell:settings --user 0 get secure enabled_accessibility_services", 2};
    constexpr char kCopy[] = "/data/local/tmp/again.apk";
    for (const std::string& change :
         std::vector<std::string>{"am switch-user 10", "pm uninstall --user 0 app.zentutv.launcher",
                                  std::string("pm install -r ") + kCopy}) {
      SCOPED_TRACE(change);
      GuardTV setup;
      setup.multi_user = true;
      setup.Standard(StandInBytes("4.2.1-standard"), {0, 10});
      // The same build again, signed as the installed one: only its path on the TV is new.
      setup.seed["packages"][0]["signer"] = "zentutv-standin";
      setup.seed["packages"][0]["version_code"] = 348;
      setup.files[kCopy] = StandInBytes("4.2.1-standard");
      setup.run_before = {{first_guard_read, change}};
      OnGuardTV(setup, 0, ZentuTVGuardActionEnable, [&](ZentuTVGuardSession& s, LanTV& tv) {
        SCOPED_TRACE(change);  // assertions here run on the worker
        Prepare(s);
        ASSERT_EQ(s.verifiedAPKPath, kStandardAPK);
        const ZentuTVGuardPermissionResult a = GuardAccessibility(s);
        EXPECT_EQ(a.state, 5);
        EXPECT_EQ(a.message, kGuardManualChanged);
        // Later writes are refused with the same text, without asking the TV again.
        const size_t asked = Opened(tv).size();
        EXPECT_FALSE(GuardSessionMayWrite(s));
        EXPECT_EQ(Opened(tv).size(), asked);
        const ZentuTVGuardPermissionResult o = GuardAppOp(s, 2, "SYSTEM_ALERT_WINDOW");
        EXPECT_EQ(o.state, 5);
        // A removed package has no mode left to read, which speaks first.
        EXPECT_EQ(o.message, change.starts_with("pm uninstall") ? std::string(kGuardAppOpNoEntry)
                                                                : std::string(kGuardManualChanged));
        EXPECT_EQ(s.manualReason, kGuardManualChanged);
        EXPECT_EQ(SecureSetting(tv, kServicesKey), "<unset>");
        EXPECT_EQ(OpenedWith(Opened(tv), "appops set"), 0u);
      });
    }
  });
}

// A TV with the standard build proven and ready for writes, plus what the test adds.
GuardTV ProvenStandard() {
  GuardTV setup;
  setup.Standard(StandInBytes("4.2.1-standard"));
  return setup;
}

TEST_F(Guard, AccessibilityWritesReadBackAndVerifyTheBinding) {
  IN_PRIVATE_NET([] {
    const std::string lite_guard = kLiteGuardService;
    struct Case {
      const char* why;
      GuardTV setup;
      ZentuTVGuardAction action;
      ZentuTVGuardPermissionResult result;
      std::string list_after;  // the TV's list afterwards
    };
    GuardTV with_lite_on = ProvenStandard();
    with_lite_on.Lite(StandInBytes("4.2.1-lite"))
        .Secure({{kServicesKey, lite_guard}, {"accessibility_enabled", "1"}});
    GuardTV only_own_on = ProvenStandard();
    only_own_on.Secure({{kServicesKey, kStandardGuardService}, {"accessibility_enabled", "1"}});
    GuardTV others = ProvenStandard();
    others.Secure({{kServicesKey, "com.a/.Talk:com.b/com.b.Read"}});
    GuardTV padded = ProvenStandard();
    padded.Secure({{kServicesKey, "com.a/.Talk: com.b/com.b.Read"}});
    GuardTV garbage = ProvenStandard();
    garbage.Secure({{kServicesKey, "com.a/.Talk:not a component"}});
    const Case cases[] = {
        {"enable from nothing",
         ProvenStandard().Secure({}),
         ZentuTVGuardActionEnable,
         {0, 2, kGuardAccessibilityBound},
         kStandardGuardService},
        {"enable keeps the others in their order",
         others,
         ZentuTVGuardActionEnable,
         {0, 2, kGuardAccessibilityBound},
         std::string("com.a/.Talk:com.b/com.b.Read:") + kStandardGuardService},
        {"standard while the lite guard is on",
         with_lite_on,
         ZentuTVGuardActionEnable,
         {0, 5, kGuardAccessibilityOtherGuard},
         lite_guard},
        {"disabling the only service",
         only_own_on,
         ZentuTVGuardActionDisable,
         {0, 1, kGuardAccessibilityOff},
         ""},
        {"a piece that passes only trimmed",
         padded,
         ZentuTVGuardActionEnable,
         {0, 5, kGuardAccessibilityListFormat},
         "com.a/.Talk: com.b/com.b.Read"},
        {"the same list checked",
         padded,
         ZentuTVGuardActionCheck,
         {0, 1, kGuardAccessibilityOff},
         "com.a/.Talk: com.b/com.b.Read"},
        {"a piece that is no component",
         garbage,
         ZentuTVGuardActionEnable,
         {0, 0, kGuardAccessibilityUnreadable},
         "com.a/.Talk:not a component"},
        {"check of a bound guard",
         only_own_on,
         ZentuTVGuardActionCheck,
         {0, 2, kGuardAccessibilityBound},
         kStandardGuardService},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.why);
      OnGuardTV(c.setup, 0, c.action, [&](ZentuTVGuardSession& s, LanTV& tv) {
        SCOPED_TRACE(c.why);  // assertions here run on the worker
        Prepare(s);
        ASSERT_EQ(s.verifiedAPKPath, kStandardAPK) << s.manualReason.value_or("");
        const ZentuTVGuardPermissionResult r = GuardAccessibility(s);
        EXPECT_EQ(r.permission, 0);
        EXPECT_EQ(r.state, c.result.state);
        EXPECT_EQ(r.message, c.result.message);
        EXPECT_EQ(SecureSetting(tv, kServicesKey), c.list_after)
            << "disabling the only service leaves an empty list, not an unset one";
      });
    }
  });
}

TEST_F(Guard, AServiceThatNeverBindsIsTriedThreeTimesWhenEnablingAndOnceWhenChecking) {
  IN_PRIVATE_NET([] {
    for (ZentuTVGuardAction action : {ZentuTVGuardActionEnable, ZentuTVGuardActionCheck}) {
      SCOPED_TRACE(action);
      GuardTV setup = ProvenStandard();
      setup.seed["packages"][0]["accessibility_binds"] = false;
      if (action == ZentuTVGuardActionCheck) {
        setup.Secure({{kServicesKey, kStandardGuardService}});
      } else {
        setup.Secure({});
      }
      OnGuardTV(setup, 0, action, [&](ZentuTVGuardSession& s, LanTV& tv) {
        SCOPED_TRACE(action);  // assertions here run on the worker
        Prepare(s);
        const json model_before = TVModel(tv);
        const size_t before = OpenedWith(Opened(tv), "get secure acces");
        const Clock::time_point start = Clock::now();
        const ZentuTVGuardPermissionResult r = GuardAccessibility(s);
        const auto took = Clock::now() - start;
        EXPECT_EQ(r.state, 3);
        EXPECT_EQ(r.message, kGuardAccessibilityUnbound);
        const size_t attempts = OpenedWith(Opened(tv), "get secure acces") - before;
        EXPECT_EQ(attempts, action == ZentuTVGuardActionEnable ? 3u : 1u);
        if (action == ZentuTVGuardActionEnable) {
          EXPECT_GE(took, std::chrono::milliseconds(700)) << "two 350 ms pauses";
          EXPECT_EQ(SecureSetting(tv, kServicesKey), kStandardGuardService)
              << "the written list stays; its binding is unverified";
        }
        std::set<std::string> changed;
        for (const json& op : json::diff(model_before, TVModel(tv))) changed.insert(op["path"]);
        EXPECT_EQ(changed,
                  action == ZentuTVGuardActionEnable
                      ? std::set<std::string>{"/secure_settings/0/" + std::string(kServicesKey)}
                      : std::set<std::string>{})
            << "the written list and nothing else";
      });
    }
  });
}

TEST_F(Guard, AppOpsModesWritesAndTheirFallbacks) {
  IN_PRIVATE_NET([] {
    const int uid = kStandardAppId;  // user 0
    struct Case {
      const char* why;
      GuardTV setup;
      ZentuTVGuardAction action;
      const char* op;
      ZentuTVGuardPermissionResult result;
      std::string op_after;                   // the package's mode afterwards
      const char* written_through = nullptr;  // the prefix of the set command, if any
    };
    GuardTV uid_ignore = ProvenStandard();
    uid_ignore.seed["uid_app_ops"] = {{std::to_string(uid), {{"SYSTEM_ALERT_WINDOW", "ignore"}}}};
    uid_ignore.seed["app_ops"] = {
        {"0", {{"app.zentutv.launcher", {{"SYSTEM_ALERT_WINDOW", "allow"}}}}}};
    GuardTV usage_allowed = ProvenStandard();
    usage_allowed.seed["app_ops"] = {
        {"0", {{"app.zentutv.launcher", {{"GET_USAGE_STATS", "allow"}}}}}};
    GuardTV api25 = ProvenStandard();
    api25.profile = "api25";
    GuardTV api22 = ProvenStandard();
    api22.profile = "api22";
    GuardTV no_cmd_appops = ProvenStandard();
    // Below API 33, where the restricted-settings answer is not needed.
    no_cmd_appops.profile = "api30";
    no_cmd_appops.missing_cmd_services = {"appops"};
    const Case cases[] = {
        {"enable overlay",
         ProvenStandard(),
         ZentuTVGuardActionEnable,
         "SYSTEM_ALERT_WINDOW",
         {2, 2, kGuardAppOpAllowed},
         "allow",
         "cmd appops set"},
        {"disable usage access from an explicit allow",
         usage_allowed,
         ZentuTVGuardActionDisable,
         "GET_USAGE_STATS",
         {3, 1, kGuardAppOpRestricted},
         "ignore",
         "cmd appops set"},
        {"uid ignore wins: enable",
         uid_ignore,
         ZentuTVGuardActionEnable,
         "SYSTEM_ALERT_WINDOW",
         {2, 5, kGuardAppOpUidManaged},
         "allow"},
        {"uid ignore wins: check",
         uid_ignore,
         ZentuTVGuardActionCheck,
         "SYSTEM_ALERT_WINDOW",
         {2, 1, kGuardAppOpRestricted},
         "allow"},
        {"default usage access reads as unverified",
         ProvenStandard(),
         ZentuTVGuardActionCheck,
         "GET_USAGE_STATS",
         {3, 0, kGuardAppOpDefault},
         "<unset>"},
        {"No operations. alone (API 25) reads as default",
         api25,
         ZentuTVGuardActionCheck,
         "GET_USAGE_STATS",
         {3, 0, kGuardAppOpDefault},
         "<unset>"},
        {"disabling a default is left to the TV",
         api25,
         ZentuTVGuardActionDisable,
         "GET_USAGE_STATS",
         {3, 5, kGuardAppOpDefaultOff},
         "<unset>"},
        {"no appops at all (API 22)",
         api22,
         ZentuTVGuardActionEnable,
         "SYSTEM_ALERT_WINDOW",
         {2, 5, kGuardAppOpNoEntry},
         "<unset>"},
        {"without cmd appops the script answers and writes",
         no_cmd_appops,
         ZentuTVGuardActionEnable,
         "GET_USAGE_STATS",
         {3, 2, kGuardAppOpAllowed},
         "allow",
         "shell:appops set"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.why);
      OnGuardTV(c.setup, 0, c.action, [&](ZentuTVGuardSession& s, LanTV& tv) {
        SCOPED_TRACE(c.why);  // assertions here run on the worker
        Prepare(s);
        if (c.written_through) {
          ASSERT_EQ(s.verifiedAPKPath, kStandardAPK) << s.manualReason.value_or("");
        }
        const ZentuTVGuardPermissionResult r = GuardAppOp(s, c.result.permission, c.op);
        EXPECT_EQ(r.permission, c.result.permission);
        EXPECT_EQ(r.state, c.result.state);
        EXPECT_EQ(r.message, c.result.message);
        EXPECT_EQ(PackageOp(tv, c.op), c.op_after);
        const std::vector<std::string> opened = Opened(tv);
        if (c.written_through) {
          EXPECT_EQ(OpenedWith(opened, c.written_through), 1u) << "the write that landed";
        } else {
          EXPECT_EQ(OpenedWith(opened, "appops set"), 0u) << "no write tried";
        }
      });
    }
  });
}

TEST_F(Guard, BatteryAllowlistAndTheSingleUserTest) {
  IN_PRIVATE_NET([] {
    struct Case {
      const char* why;
      std::string profile;
      bool multi_user;
      std::optional<std::set<std::string>> kinds;
      bool only_user;
    };
    const Case cases[] = {
        {"on the user list, one user", "api34", false, std::set<std::string>{"user"}, true},
        {"two users", "api34", true, std::set<std::string>{"user"}, false},
        {"no deviceidle before API 23", "api22", false, std::nullopt, true},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.why);
      GuardTV setup = ProvenStandard();
      setup.profile = c.profile;
      setup.multi_user = c.multi_user;
      if (c.profile != "api22") {
        setup.seed["deviceidle"] = {{"system_excidle", json::array()},
                                    {"system", {"com.google.android.gms"}},
                                    {"user", {"app.zentutv.launcher"}}};
      }
      OnGuardTV(setup, 0, ZentuTVGuardActionCheck, [&](ZentuTVGuardSession& s, LanTV&) {
        SCOPED_TRACE(c.why);  // assertions here run on the worker
        EXPECT_EQ(ReadGuardBatteryAllowlist(s), c.kinds);
        EXPECT_EQ(GuardTVHasOnlySelectedUser(s), c.only_user);
      });
    }
  });
}

TEST_F(Guard, WhatTheTVDoesBetweenTheCommandsDecidesTheResult) {
  IN_PRIVATE_NET([] {
    // The state read asks for each setting once, so the guard's own reads count from #2.
    const std::string list_read =
        "shell:settings --user 0 get secure enabled_accessibility_services";
    const std::string enabled_read = "shell:settings --user 0 get secure accessibility_enabled";
    struct Case {
      const char* why;
      GuardTV setup;
      ZentuTVGuardAction action;
      ZentuTVGuardPermission permission;
      ZentuTVGuardPermissionResult result;
      std::string pointer, after;  // a value of the TV's state afterwards
    };
    GuardTV moved = ProvenStandard();
    moved.Secure({});
    moved.run_before = {
        {{list_read, 3}, "settings put secure enabled_accessibility_services com.a/.Talk"}};
    GuardTV dropped_list = ProvenStandard();
    dropped_list.Secure({});
    dropped_list.ignored = {{"shell:settings --user 0 put secure", 1}};
    GuardTV late_binding = ProvenStandard();
    late_binding.profile = "api25";  // the system leaves accessibility_enabled to the settings
    late_binding.Secure({});
    late_binding.run_before = {{{enabled_read, 3}, "settings put secure accessibility_enabled 1"}};
    GuardTV dropped_op = ProvenStandard();
    dropped_op.ignored = {{"shell:cmd appops set", 1}};
    const std::string list = "/secure_settings/0/enabled_accessibility_services";
    const Case cases[] = {
        {"the list changed between the two reads",
         moved,
         ZentuTVGuardActionEnable,
         0,
         {0, 3, kGuardAccessibilityListMoved},
         list,
         "com.a/.Talk"},
        {"a list write the TV drops",
         dropped_list,
         ZentuTVGuardActionEnable,
         0,
         {0, 3, kGuardAccessibilityUnconfirmed},
         list,
         "<unset>"},
        {"a binding that comes up on the second try",
         late_binding,
         ZentuTVGuardActionEnable,
         0,
         {0, 2, kGuardAccessibilityBound},
         list,
         kStandardGuardService},
        {"an app-op set the TV drops",
         dropped_op,
         ZentuTVGuardActionEnable,
         2,
         {2, 3, kGuardAppOpUnconfirmed},
         "/app_ops/0/app.zentutv.launcher/SYSTEM_ALERT_WINDOW",
         "<unset>"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.why);
      OnGuardTV(c.setup, 0, c.action, [&](ZentuTVGuardSession& s, LanTV& tv) {
        SCOPED_TRACE(c.why);  // assertions here run on the worker
        Prepare(s);
        ASSERT_TRUE(s.verifiedAPKPath) << s.manualReason.value_or("");
        const ZentuTVGuardPermissionResult r =
            c.permission == 0 ? GuardAccessibility(s) : GuardAppOp(s, 2, "SYSTEM_ALERT_WINDOW");
        EXPECT_EQ(r.permission, c.result.permission);
        EXPECT_EQ(r.state, c.result.state);
        EXPECT_EQ(r.message, c.result.message);
        EXPECT_EQ(StateValue(tv, c.pointer), c.after);
        if (c.result.state == 3 && c.permission == 0 && c.after == "com.a/.Talk") {
          EXPECT_EQ(OpenedWith(Opened(tv), "put secure enabl"), 0u) << "nothing written";
        }
      });
    }
  });
}

}  // namespace
}  // namespace zentutv
