// "pm install" of fixture APKs: every way Android refuses one, and what a successful
// install and update leave on the TV.

#include <openssl/sha.h>

#include <regex>

#include "platform/bytes.h"
#include "tests/tvsim/android_tv_fixture.h"
#include "tools/tvsim/android/fixture_apk.h"

namespace tvsim {
namespace {

FixtureAPK ZentuTV(int64_t version_code = 348) {
  FixtureAPK apk;
  apk.manifest.package = "app.zentutv.launcher";
  apk.manifest.version_code = version_code;
  apk.manifest.min_sdk = 21;
  apk.manifest.signer = "zentutv";
  apk.manifest.abis = {"arm64-v8a", "armeabi-v7a"};
  apk.manifest.home_activities = {"app.vintrel.tv.MainActivity"};
  return apk;
}

void Upload(AndroidTVHarness& tv, const std::string& tv_path, const std::string& bytes) {
  ASSERT_TRUE(WriteFileAtomically(*tv.tv().HostPath(tv_path), bytes, 0644));
}

void Upload(AndroidTVHarness& tv, const std::string& tv_path, const FixtureAPK& apk) {
  Upload(tv, tv_path, std::string(zentutv::AsText(BuildFixtureAPK(apk))));
}

std::string Sha256(const std::string& bytes) {
  uint8_t digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), digest);
  return zentutv::HexEncode(digest);
}

constexpr char kInstalledZentu[] = R"({"packages": [{"name": "app.zentutv.launcher",
    "version_code": 400, "signer": "zentutv"}]})";

TEST(AndroidInstall, RefusalsAsAndroidPrintsThem) {
  FixtureAPK x86_only = ZentuTV();
  x86_only.manifest.abis = {"x86"};
  FixtureAPK needs_30 = ZentuTV();
  needs_30.manifest.min_sdk = 30;
  FixtureAPK other_signer = ZentuTV(401);
  other_signer.manifest.signer = "someone-else";
  FixtureAPK x86_for_kitkat = x86_only;
  x86_for_kitkat.manifest.min_sdk = 14;
  FixtureAPK update_for_kitkat = ZentuTV(401);
  update_for_kitkat.manifest.min_sdk = 14;
  FixtureAPK other_signer_for_kitkat = update_for_kitkat;
  other_signer_for_kitkat.manifest.signer = "someone-else";
  struct Case {
    const char* name;
    const char* profile;
    std::string seed;
    std::optional<FixtureAPK> apk;  // none: the file holds no APK
    const char* command;
    const char* output;
    InstallerAnswers answers = {};
  } cases[] = {
      {"storage", "api34", R"({"storage_free_bytes": 100})", ZentuTV(), "pm install -r --user 0",
       "Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE: Failed to allocate space]\nstatus=1\n"},
      {"downgrade", "api34", kInstalledZentu, ZentuTV(), "pm install -r --user 0",
       "Failure [INSTALL_FAILED_VERSION_DOWNGRADE: Downgrade detected: Update version code 348 is "
       "older than current 400]\nstatus=1\n"},
      {"downgrade before reasons", "api25", kInstalledZentu, ZentuTV(), "pm install -r --user 0",
       "Failure [INSTALL_FAILED_VERSION_DOWNGRADE]\nstatus=1\n"},
      {"signature", "api34", kInstalledZentu, other_signer, "pm install -r --user 0",
       "Failure [INSTALL_FAILED_UPDATE_INCOMPATIBLE: Package app.zentutv.launcher signatures do "
       "not "
       "match previously installed version; ignoring!]\nstatus=1\n"},
      {"abi", "api34", "", x86_only, "pm install -r --user 0",
       "Failure [INSTALL_FAILED_NO_MATCHING_ABIS: Failed to extract native libraries, "
       "res=-113]\nstatus=1\n"},
      {"abi before Android 5", "api19", "", x86_for_kitkat, "pm install -r --user 0",
       "\tpkg: /data/local/tmp/a.apk\nFailure [INSTALL_FAILED_CPU_ABI_INCOMPATIBLE]\nstatus=1\n"},
      {"old sdk", "api29", "", needs_30, "pm install -r --user 0",
       "Failure [INSTALL_FAILED_OLDER_SDK: Failed parse during installPackageLI: Requires newer "
       "sdk "
       "version #30 (current version is #29)]\nstatus=1\n"},
      {"user restriction", "api34",
       R"({"device_policy": {"user_restrictions": ["no_install_apps"]}})", ZentuTV(),
       "pm install -r --user 0",
       "Failure [INSTALL_FAILED_USER_RESTRICTED: User is restricted from installing "
       "apps]\nstatus=1\n"},
      {"no apk", "api34", "", std::nullopt, "pm install -r --user 0",
       "Failure [INSTALL_PARSE_FAILED_NOT_APK: Failed to parse /data/local/tmp/a.apk: Failed to "
       "read "
       "manifest]\nstatus=1\n"},
      {"reinstall without -r", "api19", kInstalledZentu, update_for_kitkat, "pm install --user 0",
       "\tpkg: /data/local/tmp/a.apk\nFailure [INSTALL_FAILED_ALREADY_EXISTS]\nstatus=1\n"},
      {"no --user before Android 4.2", "api16", "", ZentuTV(), "pm install -r --user 0",
       "Error: Unknown option: --user\nstatus=1\n"},
      {"signature before Android 5", "api19", kInstalledZentu, other_signer_for_kitkat,
       "pm install -r --user 0",
       "\tpkg: /data/local/tmp/a.apk\nFailure "
       "[INSTALL_PARSE_FAILED_INCONSISTENT_CERTIFICATES]\nstatus=1\n"},
      {"user rejects",
       "api34",
       "",
       ZentuTV(),
       "pm install -r --user 0",
       "Failure [INSTALL_FAILED_ABORTED: User rejected permissions]\nstatus=1\n",
       {.confirm = InstallerAnswers::Confirm::kReject}},
      {"user rejects before reasons",
       "api25",
       "",
       ZentuTV(),
       "pm install -r --user 0",
       "Failure [INSTALL_FAILED_ABORTED]\nstatus=1\n",
       {.confirm = InstallerAnswers::Confirm::kReject}},
      {"verifier refuses",
       "api34",
       "",
       ZentuTV(),
       "pm install -r --user 0",
       "Failure [INSTALL_FAILED_VERIFICATION_FAILURE]\nstatus=1\n",
       {.verification_fails = true}},
  };
  for (const Case& c : cases) {
    AndroidOptions options;
    options.profile = c.profile;
    options.installer = c.answers;
    AndroidTVHarness tv(options, c.seed);
    if (c.apk) {
      Upload(tv, "/data/local/tmp/a.apk", *c.apk);
    } else {
      Upload(tv, "/data/local/tmp/a.apk", "PK\x03\x04 not really");
    }
    const std::string before = tv.Shell("pm path app.zentutv.launcher; ls -R /data/app");
    EXPECT_EQ(tv.ShellWithStatus(std::string(c.command) + " /data/local/tmp/a.apk"), c.output)
        << c.name;
    EXPECT_EQ(tv.Shell("pm path app.zentutv.launcher; ls -R /data/app"), before) << c.name;
  }
}

TEST(AndroidInstall, MissingFileIsAnInvalidUri) {
  AndroidTVHarness tv;
  EXPECT_EQ(tv.ShellWithStatus("pm install -r --user 0 /data/local/tmp/missing.apk"),
            "Failure [INSTALL_FAILED_INVALID_URI: Can't open file: "
            "/data/local/tmp/missing.apk]\nstatus=1\n");
}

// The install line an ADB host sends: install, clean up, report pm's status on a line of
// its own.
std::string InstallLine(const std::string& path) {
  return "pm install -r --user 0 " + path + "; result=$?; rm -f " + path +
         "; printf '\\nZENTUTV_INSTALL_RESULT=%s\\n' \"$result\"";
}

TEST(AndroidInstall, InstallAndUpdateLeaveTheNewAPKWhereAndroidPutsIt) {
  AndroidTVHarness tv;
  const std::string first = std::string(zentutv::AsText(BuildFixtureAPK(ZentuTV(348))));
  Upload(tv, "/data/local/tmp/z.apk", first);
  EXPECT_EQ(tv.Shell(InstallLine("/data/local/tmp/z.apk")),
            "Success\n\nZENTUTV_INSTALL_RESULT=0\n");
  EXPECT_EQ(tv.ShellWithStatus("ls /data/local/tmp"), "status=0\n");
  const std::string listed = tv.Shell("pm path --user 0 app.zentutv.launcher");
  const std::regex path_line(
      R"(package:(/data/app/~~[A-Za-z0-9_-]{22}==/app\.zentutv\.launcher-[A-Za-z0-9_-]{22}==/base\.apk)\n)");
  std::smatch first_path;
  ASSERT_TRUE(std::regex_match(listed, first_path, path_line)) << listed;
  EXPECT_EQ(tv.Shell("sha256sum " + first_path[1].str()),
            Sha256(first) + "  " + first_path[1].str() + "\n");
  EXPECT_EQ(tv.Shell("pm list packages --user 0 app.zentutv.launcher"),
            "package:app.zentutv.launcher\n");

  const std::string second = std::string(zentutv::AsText(BuildFixtureAPK(ZentuTV(349))));
  Upload(tv, "/data/local/tmp/z.apk", second);
  EXPECT_EQ(tv.Shell(InstallLine("/data/local/tmp/z.apk")),
            "Success\n\nZENTUTV_INSTALL_RESULT=0\n");
  const std::string relisted = tv.Shell("pm path --user 0 app.zentutv.launcher");
  std::smatch second_path;
  ASSERT_TRUE(std::regex_match(relisted, second_path, path_line)) << relisted;
  EXPECT_NE(second_path[1].str(), first_path[1].str());
  EXPECT_EQ(tv.Shell("ls /data/app | wc -l"), "1\n") << "the old APK's directory is gone";
  EXPECT_EQ(tv.Shell("sha256sum " + second_path[1].str()),
            Sha256(second) + "  " + second_path[1].str() + "\n");
  EXPECT_EQ(tv.Shell("dumpsys package app.zentutv.launcher | grep versionCode="),
            "    versionCode=349 minSdk=21 targetSdk=30\n");
  EXPECT_EQ(
      tv.Shell("pm query-activities --brief --components --user 0 -a android.intent.action.MAIN "
               "-c android.intent.category.HOME | grep zentutv"),
      "app.zentutv.launcher/app.vintrel.tv.MainActivity\n");
}

TEST(AndroidInstall, OlderAndroidsUseNumberedPaths) {
  struct Case {
    const char* profile;
    const char* first;
    const char* second;
  } cases[] = {
      {"api19", "package:/data/app/app.zentutv.launcher-1.apk\n",
       "package:/data/app/app.zentutv.launcher-2.apk\n"},
      {"api25", "package:/data/app/app.zentutv.launcher-1/base.apk\n",
       "package:/data/app/app.zentutv.launcher-2/base.apk\n"},
  };
  for (const Case& c : cases) {
    AndroidOptions options;
    options.profile = c.profile;
    AndroidTVHarness tv(options);
    FixtureAPK apk = ZentuTV(348);
    apk.manifest.min_sdk = 14;
    Upload(tv, "/data/local/tmp/z.apk", apk);
    tv.Shell("pm install -r /data/local/tmp/z.apk");
    EXPECT_EQ(tv.Shell("pm path app.zentutv.launcher"), c.first) << c.profile;
    apk.manifest.version_code = 349;
    Upload(tv, "/data/local/tmp/z.apk", apk);
    tv.Shell("pm install -r /data/local/tmp/z.apk");
    EXPECT_EQ(tv.Shell("pm path app.zentutv.launcher"), c.second) << c.profile;
  }
}

// Android 13 and 14 restrict apps installed from downloaded or local files (the state's
// own apps stand for those), never one the shell installs.
TEST(AndroidInstall, RestrictedSettingsSpareShellInstalls) {
  AndroidOptions options;
  options.profile = "api33";
  options.restricted_settings = true;
  AndroidTVHarness tv(options, R"({"packages": [{"name": "com.example.sideloaded"}]})");
  Upload(tv, "/data/local/tmp/z.apk", ZentuTV());
  EXPECT_EQ(tv.Shell("pm install -r --user 0 /data/local/tmp/z.apk"), "Success\n");
  const std::string get = "cmd appops get --user 0 ";
  EXPECT_EQ(tv.Shell(get + "com.example.sideloaded ACCESS_RESTRICTED_SETTINGS"),
            "ACCESS_RESTRICTED_SETTINGS: deny\n");
  EXPECT_EQ(tv.Shell(get + "app.zentutv.launcher ACCESS_RESTRICTED_SETTINGS"),
            "No operations.\nDefault mode: allow\n");
}

// pm's answers after its own checks pass: a status after "Success", a "Success" that changes
// nothing, and a user who confirms late or never.
TEST(AndroidInstall, InstallerAnswersAfterTheChecks) {
  constexpr char kVersionCode[] =
      "dumpsys package app.zentutv.launcher | grep -o 'versionCode=[0-9]*'";
  const std::string install = "pm install -r --user 0 /data/local/tmp/z.apk";
  {
    AndroidOptions options;
    options.installer.exit_status = 3;
    AndroidTVHarness tv(options);
    Upload(tv, "/data/local/tmp/z.apk", ZentuTV(401));
    EXPECT_EQ(tv.ShellWithStatus(install), "Success\nstatus=3\n");
    EXPECT_EQ(tv.Shell(kVersionCode), "versionCode=401\n");
  }
  {
    AndroidOptions options;
    options.installer.keep_old = true;
    AndroidTVHarness tv(options, kInstalledZentu);
    Upload(tv, "/data/local/tmp/z.apk", ZentuTV(401));
    EXPECT_EQ(tv.ShellWithStatus(install), "Success\nstatus=0\n");
    EXPECT_EQ(tv.Shell(kVersionCode), "versionCode=400\n");
  }
  {
    AndroidOptions options;
    options.installer.confirm = InstallerAnswers::Confirm::kAfterDelay;
    options.installer.confirm_delay = std::chrono::milliseconds(1500);
    AndroidTVHarness tv(options);
    Upload(tv, "/data/local/tmp/z.apk", ZentuTV());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(tv.Shell(install), "Success\n");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500))
        << "pm answers only once the user confirmed";
  }
  {
    AndroidOptions options;
    options.installer.confirm = InstallerAnswers::Confirm::kNever;
    AndroidTVHarness tv(options);
    Upload(tv, "/data/local/tmp/z.apk", ZentuTV());
    std::string error;
    EXPECT_FALSE(RunShellCommand(tv.tv(), install, std::chrono::seconds(2), &error))
        << "pm never answers";
    EXPECT_EQ(tv.Shell("pm list packages zentutv"), "");
  }
}

TEST(AndroidInstall, InstallingForOneUserLeavesTheOther) {
  AndroidOptions options;
  options.multi_user = true;
  AndroidTVHarness tv(options);
  Upload(tv, "/data/local/tmp/z.apk", ZentuTV());
  EXPECT_EQ(tv.Shell("pm install -r --user 10 /data/local/tmp/z.apk"), "Success\n");
  EXPECT_EQ(tv.Shell("pm list packages --user 0 zentutv"), "");
  EXPECT_EQ(tv.Shell("pm list packages --user 10 zentutv"), "package:app.zentutv.launcher\n");
  EXPECT_EQ(tv.ShellWithStatus("pm path --user 0 app.zentutv.launcher"), "status=1\n");
}

}  // namespace
}  // namespace tvsim
