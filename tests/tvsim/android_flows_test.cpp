// Commands that change the TV, followed by the reads that show the change, as a host sees
// them.

#include <regex>

#include "tests/tvsim/android_tv_fixture.h"

namespace tvsim {
namespace {

constexpr char kHome[] = "-a android.intent.action.MAIN -c android.intent.category.HOME";
// The class lies outside the package's own name, so the short form
// "app.zentutv.launcher/.MainActivity" would name a different class. The component has to be
// written out in full, exactly as in the seed.
constexpr char kZentuHome[] = "app.zentutv.launcher/app.vintrel.tv.MainActivity";
constexpr char kGuard[] = "app.zentutv.launcher/app.vintrel.tv.guard.HomeGuardService";

// ZentuTV installed with its home activity, guard service and listener.
std::string ZentuSeed(const std::string& extra_package_fields = "", const std::string& extra = "") {
  // The first argument lands inside the package object and the second at the top level beside
  // "packages". Both follow a finished value, so a non-empty one must begin with a comma, as in ',
  // "app_id": 10123', or the JSON breaks.
  return R"({"packages": [{"name": "app.zentutv.launcher", "version_code": 348, "min_sdk": 21,
      "home_activities": ["app.zentutv.launcher/app.vintrel.tv.MainActivity"],
      "accessibility_services": ["app.zentutv.launcher/app.vintrel.tv.guard.HomeGuardService"],
      "notification_listeners": ["app.zentutv.launcher/app.vintrel.tv.guard.RevivalListener"])" +
         extra_package_fields + "}]" + extra + "}";
}

AndroidOptions Profile(const char* name) {
  AndroidOptions options;
  options.profile = name;
  return options;
}

// Returns two lines, the priority line and then the component, so callers compare or cut both.
std::string Resolve(AndroidTVHarness& tv) {
  return tv.Shell(std::string("cmd package resolve-activity --brief --user 0 ") + kHome);
}

TEST(AndroidFlows, SettingTheHomeActivityMovesTheDefaultAndTheRole) {
  AndroidTVHarness tv(Profile("api34"), ZentuSeed());
  const std::string head =
      "priority=0 preferredOrder=0 match=0x108000 specificIndex=-1 isDefault=true\n";
  // Installing a second home does not change the default: the seed offers ZentuTV's activity, yet
  // the TV's own launcher still resolves.
  EXPECT_EQ(Resolve(tv), head + "com.google.android.tvlauncher/.MainActivity\n");
  EXPECT_EQ(
      tv.Shell(std::string("cmd package query-activities --brief --components --user 0 ") + kHome),
      "app.zentutv.launcher/app.vintrel.tv.MainActivity\ncom.android.tv.settings/.FallbackHome\n"
      "com.google.android.tvlauncher/.MainActivity\n");
  EXPECT_EQ(tv.ShellWithStatus(std::string("cmd package set-home-activity --user 0 ") + kZentuHome),
            "Success\nstatus=0\n");
  EXPECT_EQ(Resolve(tv), head + kZentuHome + "\n");
  // One command has to move both records, the resolved home and the role holder, since a host may
  // read either.
  EXPECT_EQ(tv.Shell("cmd role get-role-holders --user 0 android.app.role.HOME"),
            "app.zentutv.launcher\n");
  // the role manager refuses what cannot be home
  EXPECT_EQ(
      tv.ShellWithStatus("cmd package set-home-activity --user 0 com.google.android.gms/.Main"),
      "Error: Failed to set default home.\nstatus=1\n");
  // The refused command must leave the earlier choice as it was, not clear it.
  EXPECT_EQ(Resolve(tv), head + kZentuHome + "\n");
}

TEST(AndroidFlows, WithoutAPreferenceTwoHomesResolveToTheChooser) {
  // An empty preferred_home object removes the default preference. With more than one candidate
  // left, the system's chooser resolves, marked isDefault=false, and the role has no holder, which
  // prints as an empty line.
  AndroidTVHarness tv(Profile("api30"), ZentuSeed("", R"(, "preferred_home": {})"));
  EXPECT_EQ(Resolve(tv),
            "priority=0 preferredOrder=0 match=0x0 specificIndex=-1 isDefault=false\n"
            "android/com.android.internal.app.ResolverActivity\n");
  EXPECT_EQ(tv.Shell("cmd role get-role-holders --user 0 android.app.role.HOME"), "\n");
  // Before Android 10 setting a home was a plain preference, taken without checks.
  AndroidTVHarness old(Profile("api28"), ZentuSeed("", R"(, "preferred_home": {})"));
  // The component is not one of the seeded homes, yet api28 reports success, so on that version
  // "Success" does not prove that the home is usable.
  EXPECT_EQ(
      old.ShellWithStatus("cmd package set-home-activity --user 0 com.google.android.gms/.Main"),
      "Success\nstatus=0\n");
  EXPECT_EQ(
      old.ShellWithStatus(std::string("cmd package set-home-activity --user 0 ") + kZentuHome),
      "Success\nstatus=0\n");
  // The second command replaces the unusable preference, so the earlier unchecked write leaves no
  // trace.
  EXPECT_EQ(Resolve(old), std::string("priority=0 preferredOrder=0 match=0x108000 specificIndex=-1 "
                                      "isDefault=true\n") +
                              kZentuHome + "\n");
}

TEST(AndroidFlows, ASeededRoleHolderStaysApartFromTheResolvedHomeUntilTheHomeIsSet) {
  const std::string roles = "cmd role get-role-holders --user 0 android.app.role.HOME";
  AndroidOptions two_users = Profile("api34");
  // The second user has no entry in home_role_holders, which shows below that a seeded holder
  // counts for its own user alone.
  two_users.multi_user = true;
  AndroidTVHarness tv(two_users,
                      ZentuSeed("", R"(, "home_role_holders": {"0": "app.zentutv.launcher"})"));
  const std::string resolved = Resolve(tv);
  // Cutting after the first newline drops the priority line and leaves the component. Without a
  // newline, find gives npos, and npos + 1 wraps to 0, so the whole text would be compared and
  // shown.
  EXPECT_EQ(resolved.substr(resolved.find('\n') + 1),
            "com.google.android.tvlauncher/.MainActivity\n")
      << "the resolver keeps the preferred home";
  EXPECT_EQ(tv.Shell(roles), "app.zentutv.launcher\n") << "the role stays with the seeded holder";
  EXPECT_EQ(tv.Shell("cmd role get-role-holders --user 10 android.app.role.HOME"),
            "com.google.android.tvlauncher\n")
      << "a user without a seeded holder follows the resolved home";
  // The command names the home that already resolves, so nothing changes there; the role must
  // still leave the seeded holder.
  EXPECT_EQ(
      tv.ShellWithStatus(
          "cmd package set-home-activity --user 0 com.google.android.tvlauncher/.MainActivity"),
      "Success\nstatus=0\n");
  EXPECT_EQ(tv.Shell(roles), "com.google.android.tvlauncher\n")
      << "setting the home moves the role";

  // An empty holder is not the same as no entry: without one the role follows the resolved home,
  // as user 10 showed above.
  AndroidTVHarness nobody(Profile("api34"), ZentuSeed("", R"(, "home_role_holders": {"0": ""})"));
  EXPECT_EQ(nobody.Shell(roles), "\n") << "an empty holder: nobody holds the role";
  EXPECT_EQ(nobody.ShellWithStatus("cmd role add-role-holder --user 0 android.app.role.HOME "
                                   "app.zentutv.launcher"),
            "status=0\n");
  EXPECT_EQ(nobody.Shell(roles), "app.zentutv.launcher\n") << "adding a holder ends the seeded one";

  AndroidTVHarness removed(
      Profile("api34"), ZentuSeed("", R"(, "home_role_holders": {"0": "app.zentutv.launcher"})"));
  EXPECT_EQ(removed.ShellWithStatus("pm uninstall app.zentutv.launcher"), "Success\nstatus=0\n");
  // The role falls back to the resolved home here and does not stay empty, unlike in the case
  // seeded with an empty holder.
  EXPECT_EQ(removed.Shell(roles), "com.google.android.tvlauncher\n")
      << "removing the holder's package ends its role";
}

std::string ServicesDump(AndroidTVHarness& tv) {
  return tv.Shell(std::string("dumpsys activity services ") + kGuard);
}

// Compared as the whole dump, so a leftover record of any kind makes the check fail.
constexpr char kNothing[] = "ACTIVITY MANAGER SERVICES (dumpsys activity services)\n  (nothing)\n";

// Patterns are used because the record ids are hexadecimal and not fixed. The first wants a record
// of the guard service for user 0, and the second wants the system (uid 1000) among its clients. A
// service that merely runs, without the system bound to it, would not pass.
void ExpectBound(const std::string& dump) {
  EXPECT_TRUE(std::regex_search(
      dump,
      std::regex(
          R"((^|\n)  \* ServiceRecord\{[0-9a-f]+ u0 app\.zentutv\.launcher/app\.vintrel\.tv\.guard\.HomeGuardService\}\n)")))
      << dump;
  EXPECT_TRUE(
      std::regex_search(dump, std::regex(R"(\n +\* Client AppBindRecord\{[^\n]*\bsystem/1000\})")))
      << dump;
}

TEST(AndroidFlows, AnEnabledGuardServiceIsBoundWhileAccessibilityIsOn) {
  AndroidTVHarness tv(Profile("api34"), ZentuSeed());
  EXPECT_EQ(ServicesDump(tv), kNothing);
  // The single quotes are for the TV's shell, which takes the component as one literal word.
  tv.Shell(std::string("settings --user 0 put secure enabled_accessibility_services '") + kGuard +
           "'");
  // From Android 8 the system switches accessibility on by itself.
  EXPECT_EQ(tv.Shell("settings --user 0 get secure accessibility_enabled"), "1\n");
  ExpectBound(ServicesDump(tv));
  // Writing an empty list has to undo both effects: the switch goes back to 0 and the service is
  // unbound.
  tv.Shell("settings --user 0 put secure enabled_accessibility_services ''");
  EXPECT_EQ(tv.Shell("settings --user 0 get secure accessibility_enabled"), "0\n");
  EXPECT_EQ(ServicesDump(tv), kNothing);
}

TEST(AndroidFlows, OlderAndroidLeavesTheAccessibilitySwitchToTheWriter) {
  AndroidTVHarness tv(Profile("api25"), ZentuSeed());
  tv.Shell(std::string("settings --user 0 put secure enabled_accessibility_services ") + kGuard);
  // On api25 the list alone has no effect: the switch stays 0 and nothing is bound until the
  // writer sets accessibility_enabled as well. A host that wrote just the list would leave the
  // guard down.
  EXPECT_EQ(tv.Shell("settings --user 0 get secure accessibility_enabled"), "0\n");
  EXPECT_EQ(ServicesDump(tv), kNothing);
  tv.Shell("settings --user 0 put secure accessibility_enabled 1");
  ExpectBound(ServicesDump(tv));
}

TEST(AndroidFlows, AServiceThatNeverBindsOrThePolicyForbidsStaysDown) {
  // The seed accepts the setting but never binds the service, so a host cannot take a successful
  // write as proof that the guard runs; it has to look at the dump.
  AndroidTVHarness broken(Profile("api34"), ZentuSeed(R"(, "accessibility_binds": false)"));
  broken.Shell(std::string("settings --user 0 put secure enabled_accessibility_services ") +
               kGuard);
  EXPECT_EQ(ServicesDump(broken), kNothing);

  AndroidOptions options = Profile("api34");
  options.device_policy_restricted = true;
  AndroidTVHarness managed(options, ZentuSeed());
  managed.Shell(std::string("settings --user 0 put secure enabled_accessibility_services ") +
                kGuard);
  EXPECT_EQ(ServicesDump(managed), kNothing);
  const std::string policy = managed.Shell("dumpsys device_policy");
  // The newlines on both sides tie the match to a complete line with its exact indentation, so the
  // same words elsewhere in the dump do not count.
  EXPECT_NE(policy.find("\n      permittedAccessibilityServices=[com.tvsim.mdm]\n"),
            std::string::npos)
      << policy;
  EXPECT_NE(policy.find("\n      userRestrictions:\n        no_config_accessibility\n"),
            std::string::npos)
      << policy;
  // rfind with position 0 can match just at the very start, so this checks that the dump begins
  // with the header.
  EXPECT_EQ(policy.rfind("Current Device Policy Manager state:\n", 0), 0u) << policy;
}

TEST(AndroidFlows, AppOpModesAtPackageAndUidLevel) {
  // Uid modes are seeded by number, so the package is given app id 10123 to make the entry under
  // "10123" apply to it.
  AndroidTVHarness tv(Profile("api34"),
                      ZentuSeed(R"(, "app_id": 10123)",
                                R"(, "uid_app_ops": {"10123": {"RUN_IN_BACKGROUND": "ignore"}})"));
  EXPECT_EQ(
      tv.ShellWithStatus("cmd appops set --user 0 app.zentutv.launcher SYSTEM_ALERT_WINDOW allow"),
      "status=0\n");
  EXPECT_EQ(tv.Shell("appops get --user 0 app.zentutv.launcher SYSTEM_ALERT_WINDOW"),
            "SYSTEM_ALERT_WINDOW: allow\n");
  // The write reaches the package level alone. The uid mode is a separate record, printed first,
  // and it stays "ignore" although the package now says "allow".
  tv.Shell("appops set --user 0 app.zentutv.launcher RUN_IN_BACKGROUND allow");
  EXPECT_EQ(tv.Shell("cmd appops get --user 0 app.zentutv.launcher RUN_IN_BACKGROUND"),
            "Uid mode: RUN_IN_BACKGROUND: ignore\nRUN_IN_BACKGROUND: allow\n");
  EXPECT_EQ(
      tv.ShellWithStatus("cmd appops set --user 0 app.zentutv.launcher GET_USAGE_STATS sometimes"),
      "Error: Mode sometimes is not valid\nstatus=255\n");
  // GET_USAGE_STATS is absent from the full list, which shows that the refused mode left no entry
  // behind.
  EXPECT_EQ(tv.Shell("cmd appops get --user 0 app.zentutv.launcher"),
            "Uid mode: RUN_IN_BACKGROUND: ignore\nSYSTEM_ALERT_WINDOW: allow\nRUN_IN_BACKGROUND: "
            "allow\n");
}

TEST(AndroidFlows, VendorAutoStartOpsExistOnlyWhereSeededAndAreReadAndSetLikeOthers) {
  const char* get = "cmd appops get --user 0 app.zentutv.launcher APP_AUTO_START";
  AndroidTVHarness stock(Profile("api34"), ZentuSeed());
  EXPECT_EQ(stock.ShellWithStatus(get),
            "Error: Unknown operation string: APP_AUTO_START\nstatus=255\n");

  AndroidTVHarness vendor(
      Profile("api34"),
      ZentuSeed("", R"(, "vendor_app_ops": {"APP_AUTO_START": "ignore", "AUTO_START": "allow"})"));
  EXPECT_EQ(vendor.Shell(get), "No operations.\nDefault mode: ignore\n")
      << "an op nobody set shows the vendor's mode as its default";
  EXPECT_EQ(
      vendor.ShellWithStatus("appops set --user 0 app.zentutv.launcher AUTO_START deny; echo; " +
                             std::string("appops get --user 0 app.zentutv.launcher AUTO_START")),
      "\nAUTO_START: deny\nstatus=0\n");
  vendor.Shell("cmd appops set --user 0 app.zentutv.launcher APP_AUTO_START allow");
  EXPECT_EQ(vendor.Shell("cmd appops get --user 0 app.zentutv.launcher"),
            "APP_AUTO_START: allow\nAUTO_START: deny\n")
      << "vendor ops follow the stock ones in the full listing";

  AndroidTVHarness old(Profile("api25"),
                       ZentuSeed("", R"(, "vendor_app_ops": {"APP_AUTO_START": "allow"})"));
  EXPECT_EQ(old.Shell("appops get --user 0 app.zentutv.launcher APP_AUTO_START"),
            "No operations.\n")
      << "before Android 9 no default mode line is printed";
}

TEST(AndroidFlows, PlainActivitiesStartByComponentButAreNoHomes) {
  const std::string main = "app.zentutv.launcher/app.vintrel.tv.MainActivity";
  AndroidTVHarness tv(Profile("api34"), R"({"packages": [{"name": "app.zentutv.launcher",
      "version_code": 348, "min_sdk": 21, "activities": ["app.zentutv.launcher/app.vintrel.tv.MainActivity"]}]})");
  EXPECT_EQ(tv.ShellWithStatus("am start -W --user 0 -n " + main),
            "Starting: Intent { cmp=" + main + " }\nStatus: ok\nLaunchState: COLD\nActivity: " +
                main + "\nTotalTime: 312\nWaitTime: 330\nComplete\nstatus=0\n");
  EXPECT_EQ(
      tv.Shell(std::string("cmd package query-activities --brief --components --user 0 ") + kHome)
          .find("app.zentutv.launcher"),
      std::string::npos)
      << "a plain activity never answers the home intent";
  EXPECT_EQ(tv.ShellWithStatus("am start -W --user 0 -n app.zentutv.launcher/.Other"),
            "Starting: Intent { cmp=app.zentutv.launcher/.Other }\n"
            "Error: Activity class {app.zentutv.launcher/app.zentutv.launcher.Other} does not "
            "exist.\nstatus=0\n")
      << "am reports a failed start with exit status 0";
}

TEST(AndroidFlows, NotificationListenersFollowAllowAndDisallow) {
  const std::string listener = "app.zentutv.launcher/app.vintrel.tv.guard.RevivalListener";
  AndroidTVHarness tv(Profile("api34"), ZentuSeed());
  // The trailing 0 is the user id. The command itself prints nothing, so the setting is read back
  // to see its effect.
  EXPECT_EQ(tv.ShellWithStatus("cmd notification allow_listener " + listener + " 0"), "status=0\n");
  EXPECT_EQ(tv.Shell("settings --user 0 get secure enabled_notification_listeners"),
            listener + "\n");
  tv.Shell("cmd notification disallow_listener " + listener + " 0");
  // Removing the last listener leaves an empty value, not "null", which is what a setting that was
  // never written prints.
  EXPECT_EQ(tv.Shell("settings --user 0 get secure enabled_notification_listeners"), "\n");

  AndroidOptions options = Profile("api34");
  options.device_policy_restricted = true;
  AndroidTVHarness managed(options, ZentuSeed());
  // Under the device policy the command still exits 0 but adds nothing, so reading the setting
  // back is the only sign of the refusal here.
  EXPECT_EQ(managed.ShellWithStatus("cmd notification allow_listener " + listener + " 0"),
            "status=0\n");
  EXPECT_EQ(managed.Shell("settings --user 0 get secure enabled_notification_listeners"), "\n");
}

TEST(AndroidFlows, BatteryAllowlistTakesUserEntries) {
  AndroidTVHarness tv(Profile("api30"), ZentuSeed(R"(, "app_id": 10123)"));
  // "+" adds an entry and "-" removes one, and the test goes through both "cmd deviceidle" and
  // "dumpsys deviceidle" to show that they act on the same list.
  EXPECT_EQ(tv.Shell("cmd deviceidle whitelist +app.zentutv.launcher"),
            "Added: app.zentutv.launcher\n");
  // The new entry is of kind "user" and ends in the seeded app id 10123, while the built-in
  // entries keep their own kinds.
  EXPECT_EQ(
      tv.Shell("dumpsys deviceidle whitelist"),
      "system-excidle,com.android.providers.downloads,10010\nsystem,com.google.android.gms,10012\n"
      "user,app.zentutv.launcher,10123\n");
  EXPECT_EQ(tv.Shell("dumpsys deviceidle whitelist -app.zentutv.launcher"),
            "Removed: app.zentutv.launcher\n");
  // An unknown package is reported in words and must add nothing, which the next read confirms.
  EXPECT_EQ(tv.Shell("cmd deviceidle whitelist +no.such.app"), "Unknown package: no.such.app\n");
  EXPECT_EQ(tv.Shell("cmd deviceidle whitelist"),
            "system-excidle,com.android.providers.downloads,10010\nsystem,com.google.android.gms,"
            "10012\n");
}

TEST(AndroidFlows, StartingActivitiesAsEachVersionReportsIt) {
  AndroidTVHarness old(Profile("api25"));
  EXPECT_EQ(
      old.ShellWithStatus("am start -W --user 0 -a android.settings.ACCESSIBILITY_SETTINGS"),
      "Starting: Intent { act=android.settings.ACCESSIBILITY_SETTINGS }\nStatus: ok\n"
      "Activity: com.android.tv.settings/.accessibility.AccessibilityActivity\nThisTime: 312\n"
      "TotalTime: 312\nWaitTime: 330\nComplete\nstatus=0\n");
  EXPECT_NE(
      old.Shell("dumpsys activity activities").find("\n    mResumedActivity: ActivityRecord{"),
      std::string::npos);

  AndroidTVHarness tv(Profile("api34"), ZentuSeed());
  EXPECT_EQ(
      tv.ShellWithStatus("am start -W --user 0 -a android.settings.HOME_SETTINGS"),
      "Starting: Intent { act=android.settings.HOME_SETTINGS }\nError: Activity not started, "
      "unable to resolve Intent { act=android.settings.HOME_SETTINGS flg=0x10000000 }\nstatus=0\n");
  EXPECT_EQ(tv.ShellWithStatus(std::string("am start -W --user 0 -n ") + kZentuHome),
            std::string("Starting: Intent { cmp=") + kZentuHome +
                " }\nStatus: ok\nLaunchState: COLD\n" + "Activity: " + kZentuHome +
                "\nTotalTime: 312\nWaitTime: 330\nComplete\nstatus=0\n");
  EXPECT_EQ(tv.ShellWithStatus(std::string("am start -W --user 0 -n ") + kZentuHome),
            std::string("Starting: Intent { cmp=") + kZentuHome + " }\n" +
                "Warning: Activity not started, intent has been delivered to currently running "
                "top-most instance.\nStatus: ok\nLaunchState: UNKNOWN (0)\nActivity: " +
                kZentuHome + "\nWaitTime: 8\nComplete\nstatus=0\n");
  const std::string activities = tv.Shell("dumpsys activity activities");
  EXPECT_TRUE(std::regex_search(
      activities, std::regex(std::string("\n  ResumedActivity: ActivityRecord\\{[0-9a-f]+ u0 ") +
                             kZentuHome + " t12\\}\n")))
      << activities;
  EXPECT_EQ(tv.ShellWithStatus("am start -W --user 0 -n com.example/.Missing"),
            "Starting: Intent { cmp=com.example/.Missing }\n"
            "Error: Activity class {com.example/com.example.Missing} does not exist.\nstatus=0\n")
      << "a start it could not make still exits 0, as on Android";
  EXPECT_EQ(
      tv.ShellWithStatus("am start -W --user 0 -a android.settings.APPLICATION_DETAILS_SETTINGS "
                         "-d package:app.zentutv.launcher"),
      "Starting: Intent { act=android.settings.APPLICATION_DETAILS_SETTINGS "
      "dat=package:app.zentutv.launcher }\nStatus: ok\nLaunchState: COLD\n"
      "Activity: com.android.tv.settings/.device.apps.AppManagementActivity\nTotalTime: 312\n"
      "WaitTime: 330\nComplete\nstatus=0\n");
  EXPECT_EQ(
      tv.ShellWithStatus("am start -W --user 0 -a android.settings.APPLICATION_DETAILS_SETTINGS"),
      "Starting: Intent { act=android.settings.APPLICATION_DETAILS_SETTINGS }\n"
      "Error: Activity not started, unable to resolve Intent { "
      "act=android.settings.APPLICATION_DETAILS_SETTINGS flg=0x10000000 }\nstatus=0\n")
      << "the app details page needs the package it is about";
}

TEST(AndroidFlows, AMultiUserTVKeepsPackagesAndSettingsPerUser) {
  AndroidOptions options = Profile("api34");
  options.multi_user = true;
  AndroidTVHarness tv(options);
  EXPECT_EQ(tv.Shell("pm list users"),
            "Users:\n\tUserInfo{0:Owner:c13} running\n\tUserInfo{10:Family:410} running\n");
  // The write is for user 10 alone, so user 0 still reads "null", the answer for a value that was
  // never set.
  tv.Shell("settings --user 10 put secure enabled_accessibility_services a.b/.C");
  EXPECT_EQ(tv.Shell("settings --user 0 get secure enabled_accessibility_services"), "null\n");
  EXPECT_EQ(tv.Shell("settings --user 10 get secure enabled_accessibility_services"), "a.b/.C\n");
  EXPECT_EQ(tv.ShellWithStatus("am switch-user 10; am get-current-user"), "10\nstatus=0\n");
  // Without --user the tool works on the current user, which the switch above made 10. The same
  // command would have read user 0's value before.
  EXPECT_EQ(tv.Shell("settings get secure enabled_accessibility_services"), "a.b/.C\n");
}

TEST(AndroidFlows, DumpsysPackageShowsVersionsAndGrantsPerUser) {
  AndroidTVHarness old(Profile("api22"), ZentuSeed());
  // The seed gives no target_sdk here, so the dump shows 1; the api22 line also has no minSdk
  // field, although the seed sets one.
  EXPECT_NE(
      old.Shell("dumpsys package app.zentutv.launcher").find("\n    versionCode=348 targetSdk=1\n"),
      std::string::npos);
  AndroidTVHarness tv(
      Profile("api34"),
      ZentuSeed(
          R"(, "target_sdk": 30, "granted_permissions": {"0": ["android.permission.WRITE_SECURE_SETTINGS"]})"));
  const std::string dump = tv.Shell("dumpsys package app.zentutv.launcher");
  EXPECT_NE(dump.find("Packages:\n  Package [app.zentutv.launcher] ("), std::string::npos) << dump;
  EXPECT_NE(dump.find("\n    versionCode=348 minSdk=21 targetSdk=30\n"), std::string::npos) << dump;
  // The pattern ties the grant to user 0's own section, since runtime permissions are listed per
  // user.
  EXPECT_TRUE(std::regex_search(
      dump, std::regex("\n    User 0: [^\n]*installed=true[^\n]*\n      runtime permissions:\n"
                       "        android\\.permission\\.WRITE_SECURE_SETTINGS: granted=true\n")))
      << dump;
  EXPECT_EQ(dump.find("Hidden system packages:"), std::string::npos);

  // An updated system app is listed twice, with 1034 for the update ahead of 1 for the copy on the
  // system image. A host that wants the version in use has to take the first match.
  AndroidTVHarness updated(Profile("api34"),
                           R"({"packages": [{"name": "com.google.android.tvlauncher",
      "updated_system": true}]})");
  const std::string both =
      updated.Shell("dumpsys package com.google.android.tvlauncher | grep versionCode=");
  EXPECT_EQ(both,
            "    versionCode=1034 minSdk=1 targetSdk=1\n    versionCode=1 minSdk=1 targetSdk=1\n");
}

TEST(AndroidFlows, UninstallingForgetsThePackage) {
  AndroidTVHarness tv(
      Profile("api34"),
      ZentuSeed(
          "", R"(, "preferred_home": {"0": "app.zentutv.launcher/app.vintrel.tv.MainActivity"})"));
  // The guard is enabled first so that the uninstall has an accessibility entry to clean up as
  // well.
  tv.Shell(std::string("settings --user 0 put secure enabled_accessibility_services ") + kGuard);
  // "package:" is 8 characters long, so substr(8) leaves the path; the next line also drops the
  // newline at its end. HostPath then gives the real file behind that TV path, so the test can see
  // it disappear.
  const std::string path = tv.Shell("pm path app.zentutv.launcher").substr(8);
  const auto host = tv.tv().HostPath(path.substr(0, path.size() - 1));
  // This has to stop the test on failure, because the pointer-like result is dereferenced again
  // after the uninstall.
  ASSERT_TRUE(host && std::filesystem::exists(*host)) << path;

  EXPECT_EQ(tv.ShellWithStatus("pm uninstall --user 0 app.zentutv.launcher"),
            "Success\nstatus=0\n");
  EXPECT_EQ(tv.ShellWithStatus("pm list packages --user 0 app.zentutv.launcher"), "status=0\n");
  EXPECT_FALSE(std::filesystem::exists(*host));
  EXPECT_EQ(tv.Shell("settings --user 0 get secure enabled_accessibility_services"), "\n");
  EXPECT_EQ(tv.Shell("settings --user 0 get secure accessibility_enabled"), "0\n");
  // The stored preference named the removed package. The TV's launcher now resolves without a
  // preference of its own, hence isDefault=false rather than true.
  EXPECT_EQ(Resolve(tv),
            "priority=0 preferredOrder=0 match=0x108000 specificIndex=-1 isDefault=false\n"
            "com.google.android.tvlauncher/.MainActivity\n");
  // The package is already gone, so a repeated uninstall is reported as a failure with status 1
  // and not as a second success.
  EXPECT_EQ(tv.ShellWithStatus("pm uninstall --user 0 app.zentutv.launcher"),
            "Failure [DELETE_FAILED_INTERNAL_ERROR]\nstatus=1\n");
  // system apps leave a user, never the TV
  EXPECT_EQ(tv.ShellWithStatus("pm uninstall com.google.android.gms"),
            "Failure [DELETE_FAILED_INTERNAL_ERROR]\nstatus=1\n");
  // The status belongs to the list command, which prints nothing because the package no longer
  // exists for user 0; "Success" is the uninstall's answer.
  EXPECT_EQ(
      tv.ShellWithStatus("pm uninstall --user 0 com.google.android.gms; pm list packages gms"),
      "Success\nstatus=0\n");
  EXPECT_EQ(tv.Shell("pm path com.google.android.gms"), "");
}

TEST(AndroidFlows, SplitAPKsAreListedOneLineEach) {
  AndroidTVHarness tv(Profile("api34"), R"({"packages": [{"name": "com.example.split",
      "apks": ["/data/app/~~AAAAAAAAAAAAAAAAAAAAAA==/com.example.split-BBBBBBBBBBBBBBBBBBBBBB==/base.apk",
               "/data/app/~~AAAAAAAAAAAAAAAAAAAAAA==/com.example.split-BBBBBBBBBBBBBBBBBBBBBB==/split_config.arm64_v8a.apk"]}]})");
  // An app made of splits gives one line per APK. Reading just the first line would yield base.apk
  // and miss the split for the processor type.
  EXPECT_EQ(
      tv.ShellWithStatus("pm path --user 0 com.example.split"),
      "package:/data/app/~~AAAAAAAAAAAAAAAAAAAAAA==/com.example.split-BBBBBBBBBBBBBBBBBBBBBB==/"
      "base.apk\n"
      "package:/data/app/~~AAAAAAAAAAAAAAAAAAAAAA==/com.example.split-BBBBBBBBBBBBBBBBBBBBBB==/"
      "split_config.arm64_v8a.apk\nstatus=0\n");
}

// Every tool run reads, changes and writes the whole model; the model lock keeps parallel
// runs from losing each other's changes.
TEST(AndroidFlows, ParallelToolRunsKeepEveryChange) {
  AndroidTVHarness tv;
  // The loop starts 24 writers in the background with separate keys, key0 to key23, and "wait"
  // holds the count back until all have ended. Each background command has its own copy of i, so
  // the increment cannot change its key. A lost update would make the count smaller than 24.
  EXPECT_EQ(
      tv.Shell("i=0; while [ $i -lt 24 ]; do settings put secure key$i $i & i=$((i+1)); done; "
               "wait; settings list secure | grep -c '^key'"),
      "24\n");
}

}  // namespace
}  // namespace tvsim
