// The commands an ADB host runs on a TV, per Android version, with their output as the
// host receives it and their exit status ("status=N", appended by the shell).

#include <openssl/sha.h>

#include <map>
#include <memory>

#include "platform/bytes.h"
#include "tests/tvsim/android_tv_fixture.h"

namespace tvsim {
namespace {

// One TV per profile, shared by the read-only cases below.
AndroidTVHarness& ProfileTV(const std::string& profile) {
  // Each TV is built on first use and lives until the process ends, so later tests meet it in the
  // state earlier ones left. Commands that change the TV need a harness of their own.
  static std::map<std::string, std::unique_ptr<AndroidTVHarness>> tvs;
  // Indexing adds an empty pointer for a new profile, and the reference is to that slot, so the
  // assignment below fills the map itself.
  auto& tv = tvs[profile];
  if (!tv) {
    AndroidOptions options;
    options.profile = profile;
    tv = std::make_unique<AndroidTVHarness>(options);
  }
  return *tv;
}

// The fields are borrowed pointers. Rows that pass c_str() of a temporary string are valid because
// such a string lives until the end of the full ExpectOutputs statement; moving a table into a
// variable first would leave those pointers dangling.
struct Case {
  const char* profile;
  const char* command;
  const char* output;
};

void ExpectOutputs(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the message
    // names the row, since all rows share this one line.
    EXPECT_EQ(ProfileTV(c.profile).ShellWithStatus(c.command), c.output)
        << c.profile << ": " << c.command;
  }
}

// The intent that launchers answer: the MAIN action with the HOME category. The resolve and query
// commands below both take it.
constexpr char kHome[] = "-a android.intent.action.MAIN -c android.intent.category.HOME";

// Rows with several commands joined by ";" get one status line, which is the status of the last
// command alone.
TEST(AndroidCommands, VersionAndHardwareProperties) {
  // An unknown property prints an empty line and still exits 0. That is why the api19 ABI row
  // starts with a newline, for the missing list, and the api34 ABI row has a blank line at its
  // end, for the missing second ABI. Status 127 is the shell's own answer for a command it cannot
  // find.
  ExpectOutputs({
      {"api16", "getprop ro.build.version.sdk; getprop ro.build.version.release",
       "16\n4.1.2\nstatus=0\n"},
      {"api19", "getprop ro.build.version.sdk; getprop ro.build.version.release",
       "19\n4.4.2\nstatus=0\n"},
      {"api22", "getprop ro.build.version.sdk; getprop ro.build.version.release",
       "22\n5.1.1\nstatus=0\n"},
      {"api25", "getprop ro.build.version.sdk; getprop ro.build.version.release",
       "25\n7.1.2\nstatus=0\n"},
      {"api28", "getprop ro.build.version.sdk; getprop ro.build.version.release",
       "28\n9\nstatus=0\n"},
      {"api29", "getprop ro.build.version.sdk; getprop ro.build.version.release",
       "29\n10\nstatus=0\n"},
      {"api30", "getprop ro.build.version.sdk; getprop ro.build.version.release",
       "30\n11\nstatus=0\n"},
      {"api33", "getprop ro.build.version.sdk; getprop ro.build.version.release",
       "33\n13\nstatus=0\n"},
      {"api34", "getprop ro.build.version.sdk; getprop ro.build.version.release",
       "34\n14\nstatus=0\n"},
      {"api35", "getprop ro.build.version.sdk; getprop ro.build.version.release",
       "35\n15\nstatus=0\n"},
      {"api34", "getprop ro.product.model", "SimTV A34\nstatus=0\n"},
      // no ABI list before Android 5; no second ABI on 64-bit TVs
      {"api19",
       "getprop ro.product.cpu.abilist; getprop ro.product.cpu.abi; getprop ro.product.cpu.abi2",
       "\narmeabi-v7a\narmeabi\nstatus=0\n"},
      {"api22", "getprop ro.product.cpu.abilist", "armeabi-v7a,armeabi\nstatus=0\n"},
      {"api34", "getprop ro.product.cpu.abilist; getprop ro.product.cpu.abi2",
       "arm64-v8a,armeabi-v7a,armeabi\n\nstatus=0\n"},
      {"api34", "getprop no.such.property", "\nstatus=0\n"},
      // head arrived with toybox in Android 6
      {"api19", "head -n 1 /proc/meminfo",
       "E: /system/bin/sh: head: inaccessible or not found\nstatus=127\n"},
      {"api22", "head -n 1 /proc/meminfo",
       "E: /system/bin/sh: head: inaccessible or not found\nstatus=127\n"},
      {"api25", "head -n 1 /proc/meminfo", "MemTotal:        1572864 kB\nstatus=0\n"},
      {"api34", "head -n 1 /proc/meminfo", "MemTotal:        3145728 kB\nstatus=0\n"},
  });
}

TEST(AndroidCommands, CurrentUserAndUsers) {
  // The same unsupported request fails in three ways: 1 with a usage text on api16, 127 on api22
  // where "cmd" itself is missing, and 255 on api25. A host can rely on a non-zero status but not
  // on one value. In the user list the braces hold id, name and flags in hexadecimal; the flags
  // and the "running" mark differ between versions.
  ExpectOutputs({
      {"api16", "am get-current-user",
       "usage: am [start|switch-user] [options]\n\nError: unknown command "
       "'get-current-user'\nstatus=1\n"},
      {"api22", "cmd activity get-current-user",
       "E: /system/bin/sh: cmd: inaccessible or not found\nstatus=127\n"},
      {"api25", "am get-current-user", "Unknown command: get-current-user\nstatus=255\n"},
      {"api25", "cmd activity get-current-user", "Unknown command: get-current-user\nstatus=255\n"},
      {"api28", "am get-current-user", "0\nstatus=0\n"},
      {"api34", "cmd activity get-current-user", "0\nstatus=0\n"},
      {"api16", "pm list users", "Users:\n\tUserInfo{0:Owner:13}\nstatus=0\n"},
      {"api22", "pm list users", "Users:\n\tUserInfo{0:Owner:13} running\nstatus=0\n"},
      {"api34", "pm list users", "Users:\n\tUserInfo{0:Owner:c13} running\nstatus=0\n"},
  });
}

TEST(AndroidCommands, PackagesAndTheirPaths) {
  // The filter matches part of a name, so "launcher" finds com.android.launcher. A filter that
  // matches nothing still exits 0, so absence shows only in the output, while "pm path" exits 1
  // for a missing package. On api22 "pm path --user 0" gives that same silent 1 for a package that
  // is installed, so the two cases look alike to a host.
  ExpectOutputs({
      {"api16", "pm list packages --user 0 launcher", "Error: Unknown option: --user\nstatus=1\n"},
      {"api19", "pm list packages --user 0 launcher", "package:com.android.launcher\nstatus=0\n"},
      {"api34", "pm list packages --user 0 launcher",
       "package:com.google.android.tvlauncher\nstatus=0\n"},
      {"api34", "pm list packages --user 0 app.zentutv.launcher", "status=0\n"},
      {"api34", "pm list packages -s --user 0",
       "package:android\npackage:com.android.providers.downloads\n"
       "package:com.android.providers.settings\npackage:com.android.tv.settings\n"
       "package:com.google.android.gms\npackage:com.google.android.tvlauncher\nstatus=0\n"},
      // "pm path" took no options before it became "cmd package path"
      {"api22", "pm path --user 0 com.google.android.gms", "status=1\n"},
      {"api22", "pm path com.google.android.gms",
       "package:/system/app/com.google.android.gms/com.google.android.gms.apk\nstatus=0\n"},
      {"api25", "pm path --user 0 com.google.android.gms",
       "package:/system/app/com.google.android.gms/com.google.android.gms.apk\nstatus=0\n"},
      {"api34", "pm path --user 0 app.zentutv.launcher", "status=1\n"},
  });
}

TEST(AndroidCommands, HomeActivitiesAndTheHomeRole) {
  const std::string resolve = std::string("cmd package resolve-activity --brief --user 0 ") + kHome;
  // Resolving names the one activity that would open, while this query lists the candidates; with
  // --components each line is a bare component without the priority line.
  const std::string query =
      std::string("cmd package query-activities --brief --components --user 0 ") + kHome;
  // This line precedes the component when an activity resolves. When none does, the answer is "No
  // activity found", also with status 0, so the text has to be read as well.
  const std::string brief_head =
      "priority=0 preferredOrder=0 match=0x108000 specificIndex=-1 isDefault=true\n";
  // Two kinds of absence have their own status: 127 when the "cmd" tool is missing, as on api22,
  // and 20 when the tool runs but the service is missing, as with the role service on api28. On
  // api22 "pm" exists but does not know the verb, which gives 1.
  ExpectOutputs({
      {"api22", resolve.c_str(), "E: /system/bin/sh: cmd: inaccessible or not found\nstatus=127\n"},
      {"api22", (std::string("pm resolve-activity --brief ") + kHome).c_str(),
       "Error: unknown command 'resolve-activity'\nstatus=1\n"},
      {"api25", resolve.c_str(),
       (brief_head + "com.google.android.leanbacklauncher/.MainActivity\nstatus=0\n").c_str()},
      {"api34", resolve.c_str(),
       (brief_head + "com.google.android.tvlauncher/.MainActivity\nstatus=0\n").c_str()},
      {"api34", (std::string("pm resolve-activity --brief --user 0 ") + kHome).c_str(),
       (brief_head + "com.google.android.tvlauncher/.MainActivity\nstatus=0\n").c_str()},
      {"api34", query.c_str(),
       "com.android.tv.settings/.FallbackHome\ncom.google.android.tvlauncher/"
       ".MainActivity\nstatus=0\n"},
      {"api34", "cmd package resolve-activity --brief --user 0 -a android.intent.action.VIEW",
       "No activity found\nstatus=0\n"},
      {"api28", "cmd role get-role-holders --user 0 android.app.role.HOME",
       "cmd: Can't find service: role\nstatus=20\n"},
      {"api29", "cmd role get-role-holders --user 0 android.app.role.HOME",
       "com.google.android.tvlauncher\nstatus=0\n"},
  });
}

TEST(AndroidCommands, SettingsAppOpsAllowlistAndPolicy) {
  // Several answers here look like success and are not. A setting that was never written prints
  // "null" with status 0, and "dumpsys" exits 0 even when it cannot find the service. App-op names
  // depend on the version: RUN_ANY_IN_BACKGROUND is unknown on api25 and known on api28, and an
  // unknown one exits 255. Allowlist lines hold the kind of entry, the package and its app id.
  ExpectOutputs({
      {"api16", "settings get secure accessibility_enabled",
       "E: /system/bin/sh: settings: inaccessible or not found\nstatus=127\n"},
      {"api19", "settings --user 0 get secure accessibility_enabled", "0\nstatus=0\n"},
      {"api34", "settings --user 0 get secure enabled_accessibility_services", "null\nstatus=0\n"},
      {"api34", "settings --user 0 frob secure x",
       std::string(
           "usage:  settings [--user <USER_ID> | current] get namespace key\n"
           "        settings [--user <USER_ID> | current] put namespace key value\n"
           "        settings [--user <USER_ID> | current] delete namespace key\n"
           "        settings [--user <USER_ID> | current] list namespace\n"
           "\n'namespace' is one of {system, secure, global}, case-insensitive\nstatus=255\n")
           .c_str()},
      {"api22", "appops get com.google.android.gms GET_USAGE_STATS",
       "E: /system/bin/sh: appops: inaccessible or not found\nstatus=127\n"},
      {"api25", "appops get --user 0 com.google.android.gms GET_USAGE_STATS",
       "No operations.\nstatus=0\n"},
      {"api25", "appops get --user 0 com.google.android.gms RUN_ANY_IN_BACKGROUND",
       "Error: Unknown operation string: RUN_ANY_IN_BACKGROUND\nstatus=255\n"},
      {"api28", "cmd appops get --user 0 com.google.android.gms GET_USAGE_STATS",
       "No operations.\nDefault mode: default\nstatus=0\n"},
      {"api28", "appops get --user 0 com.google.android.gms RUN_ANY_IN_BACKGROUND",
       "No operations.\nDefault mode: allow\nstatus=0\n"},
      {"api30", "cmd appops get --user 0 com.google.android.gms ACCESS_RESTRICTED_SETTINGS",
       "Error: Unknown operation string: ACCESS_RESTRICTED_SETTINGS\nstatus=255\n"},
      {"api33", "cmd appops get --user 0 com.google.android.gms ACCESS_RESTRICTED_SETTINGS",
       "No operations.\nDefault mode: allow\nstatus=0\n"},
      {"api34", "cmd appops get --user 0 com.google.android.gms APP_AUTO_START",
       "Error: Unknown operation string: APP_AUTO_START\nstatus=255\n"},
      {"api34", "cmd appops get --user 0 no.such.app GET_USAGE_STATS",
       "Error: No UID for no.such.app in user 0\nstatus=255\n"},
      {"api22", "dumpsys deviceidle whitelist", "Can't find service: deviceidle\nstatus=0\n"},
      {"api25", "cmd deviceidle whitelist",
       "system-excidle,com.android.providers.downloads,10010\nsystem,com.google.android.gms,"
       "10012\nstatus=0\n"},
      {"api34", "dumpsys deviceidle whitelist",
       "system-excidle,com.android.providers.downloads,10010\nsystem,com.google.android.gms,"
       "10012\nstatus=0\n"},
      {"api25", "cmd notification allow_listener a.b/.C 0", "status=255\n"},
      {"api34", "dumpsys device_policy",
       "Current Device Policy Manager state:\n  Immutable state:\n    mHasFeature=true\n"
       "    mIsWatch=false\n  Enabled Device Admins (User 0, provisioningState: 0):\n\n"
       "  mPasswordOwner=-1\nstatus=0\n"},
  });
}

TEST(AndroidCommands, DigestToolsByVersionAndSwitch) {
  // The expected digest is computed here with OpenSSL from the file under the TV's root, so it
  // does not depend on the tool being tested. The line has the usual sha256sum form: hex digest,
  // two spaces, and the path as it was given.
  const std::string expected_line = [] {
    auto meminfo = ReadWholeFile(ProfileTV("api28").tv().root() / "proc/meminfo");
    uint8_t digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const uint8_t*>(meminfo->data()), meminfo->size(), digest);
    return zentutv::HexEncode(digest) + "  /proc/meminfo\n";
  }();
  // On api25 the standalone tool is missing, which the shell reports with 127, while toybox is
  // there but lacks the command and exits 1. On api28 both ways must give the same line.
  ExpectOutputs({
      {"api25", "sha256sum /proc/meminfo",
       "E: /system/bin/sh: sha256sum: inaccessible or not found\nstatus=127\n"},
      {"api25", "toybox sha256sum /proc/meminfo", "toybox: Unknown command sha256sum\nstatus=1\n"},
      {"api28", "sha256sum /proc/meminfo", (expected_line + "status=0\n").c_str()},
      {"api28", "toybox sha256sum /proc/meminfo", (expected_line + "status=0\n").c_str()},
      {"api28", "sha256sum /data/local/tmp/none",
       "sha256sum: can't open '/data/local/tmp/none': No such file or directory\nstatus=1\n"},
  });
  // ProfileTV tells TVs apart by profile name alone, so this option needs a harness of its own;
  // the shared api28 TV must keep its sha256sum.
  AndroidOptions options;
  options.profile = "api28";
  options.no_sha256sum = true;
  AndroidTVHarness without(options);
  EXPECT_EQ(without.ShellWithStatus("sha256sum /proc/meminfo"),
            "E: /system/bin/sh: sha256sum: inaccessible or not found\nstatus=127\n");
  // The switch removes the standalone command and leaves the one inside toybox. The expected line
  // came from the shared TV, so this also relies on two api28 TVs having the same meminfo.
  EXPECT_EQ(without.ShellWithStatus("toybox sha256sum /proc/meminfo"),
            expected_line + "status=0\n");
}

// Some vendor builds lack services "cmd" normally has; the plain tools behind them stay.
TEST(AndroidCommands, MissingCmdServicesAreNotFound) {
  AndroidOptions options;
  // Just these two services go missing; the "activity" check at the end shows that others still
  // answer through "cmd".
  options.missing_cmd_services = {"package", "settings"};
  AndroidTVHarness tv(options);
  // Holds the verb and its arguments without the tool, so the very same request can go through
  // "cmd package" and through "pm".
  const std::string resolve = std::string("resolve-activity --brief --user 0 ") + kHome;
  EXPECT_EQ(tv.ShellWithStatus("cmd package " + resolve),
            "cmd: Can't find service: package\nstatus=20\n");
  EXPECT_EQ(tv.ShellWithStatus("cmd package list packages android"),
            "cmd: Can't find service: package\nstatus=20\n")
      << "every verb of a missing service";
  EXPECT_EQ(tv.ShellWithStatus("cmd settings --user 0 get secure accessibility_enabled"),
            "cmd: Can't find service: settings\nstatus=20\n");
  EXPECT_EQ(tv.ShellWithStatus("pm " + resolve),
            "priority=0 preferredOrder=0 match=0x108000 specificIndex=-1 isDefault=true\n"
            "com.google.android.tvlauncher/.MainActivity\nstatus=0\n")
      << "pm itself still answers";
  // The same read as the "cmd settings" one above, so the difference in the answer comes from the
  // path taken and not from the stored value.
  EXPECT_EQ(tv.ShellWithStatus("settings --user 0 get secure accessibility_enabled"),
            "0\nstatus=0\n");
  EXPECT_EQ(tv.ShellWithStatus("cmd activity get-current-user"), "0\nstatus=0\n")
      << "services not named stay";
}

}  // namespace
}  // namespace tvsim
