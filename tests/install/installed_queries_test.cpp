// What the install side reads about a TV (ABIs, installed version, path and digest, whether the
// full editions may be swapped) against the simulated TV's real shell and sync service.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "install/apk_digest.h"
#include "install/edition_change.h"
#include "install/installed_package.h"
#include "install/tv_architectures.h"
#include "tests/tv/tv_setup.h"

namespace zentutv {
namespace {

using Names = std::set<std::string>;

constexpr char kStandard[] = "app.zentutv.launcher";
constexpr char kLite[] = "app.zentutv.launcher.lite";
constexpr char kVolume[] = "0d3a5e67-1b2c-4d5e-8f90-a1b2c3d4e5f6";

// The SHA-256 of a file in the TV's root, as the phone should read it.
std::optional<std::string> DigestOnTV(const LanTV& tv, const std::string& path) {
  std::ifstream in(tv.Host(path), std::ios::binary);
  if (!in) return std::nullopt;
  return InstallAPKSHA256(Bytes(std::istreambuf_iterator<char>(in), {}));
}

// One package entry of a seed; `fields` adds members.
std::string Package(const std::string& name, const std::string& fields = "") {
  return R"({"name": ")" + name + R"(", "version_code": 4201)" + fields + "}";
}
std::string Packages(const std::string& entries, const std::string& extra = "") {
  return R"({"packages": [)" + entries + "]" + extra + "}";
}

TEST(InstalledQueries, TVInstallArchitectures) {
  struct Case {
    const char* what;
    TVSetup setup;
    Names expected;
    uint32_t queries;
  } cases[] = {
      {"the list, one piece with a blank before it",
       TVSetup().Seed(R"({"abilist": ["arm64-v8a", "armeabi-v7a", " armeabi"]})"),
       {"arm64-v8a", "armeabi-v7a", "armeabi"},
       1},
      {"an empty list falls back to abi; an absent abi2 adds nothing",
       TVSetup().Seed(R"({"abilist": [], "abi": "x86", "abi2": ""})"),
       {"x86"},
       3},
      {"unknown and pieces with blanks inside are dropped",
       TVSetup().Seed(R"({"abilist": ["unknown", "arm 64", "x86_64", "", "mips!"]})"),
       {"x86_64"},
       1},
      {"no list before Lollipop: abi and abi2", TVSetup("api16"), {"armeabi-v7a", "armeabi"}, 3},
      {"nothing at all", TVSetup().Seed(R"({"abilist": [], "abi": "", "abi2": ""})"), {}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IN_PRIVATE_NET([&] {
      OnTV(c.setup, [&](TVLink& link) {
        EXPECT_EQ(TVInstallArchitectures(link), c.expected);
        EXPECT_EQ(link.lastLocalId, c.queries);
      });
    });
  }
}

TEST(InstalledQueries, InstallSnapshotAndPath) {
  struct Case {
    const char* what;
    TVSetup setup;
    int64_t user, api;
    int64_t code;
    bool has_path;    // InstallPath names the base APK
    bool has_digest;  // the snapshot's digest, equal to that of the TV's file
  } cases[] = {
      {"not installed", TVSetup(), 0, 34, 0, false, false},
      {"only the lite package: the standard one is not installed",
       TVSetup().Seed(Packages(Package(kLite))), 0, 34, 0, false, false},
      {"installed, digest by sha256sum", TVSetup().Seed(Packages(Package(kStandard))), 0, 34, 4201,
       true, true},
      {"no sha256sum: toybox answers",
       TVSetup().WithoutSha256sum().Seed(Packages(Package(kStandard))), 0, 34, 4201, true, true},
      {"no digest tool at all (API 25): the file is pulled",
       TVSetup("api25").Seed(Packages(Package(kStandard))), 0, 25, 4201, true, true},
      {"an updated system app prints two version codes: unreadable",
       TVSetup().Seed(Packages(Package(kStandard, R"(, "system": true, "updated_system": true)"))),
       0, 34, -1, true, false},
      {"version code 0 reads as not installed, and no digest is read",
       TVSetup().Seed(Packages(Package(kStandard, R"(, "version_code": 0)"))), 0, 34, 0, true,
       false},
      {"a listed name outside the package-name alphabet: unreadable",
       TVSetup().Seed(Packages(Package(kStandard) + "," + Package("app.zentutv.launcher-old"))), 0,
       34, -1, true, false},
      {"the current user lacks what the owner has",
       TVSetup().MultiUser().Seed(Packages(Package(kStandard, R"(, "users": [0])"))), 10, 34, 0,
       false, false},
      {"the owner of that TV has it",
       TVSetup().MultiUser().Seed(Packages(Package(kStandard, R"(, "users": [0])"))), 0, 34, 4201,
       true, true},
      {"an adopted storage volume",
       TVSetup().Seed(
           Packages(Package(kStandard, std::string(R"(, "apks": ["/mnt/expand/)") + kVolume +
                                           R"(/app/app.zentutv.launcher-Zx_9=/base.apk"])"))),
       0, 34, 4201, true, true},
      {"split APKs: no single path, so no digest",
       TVSetup().Seed(
           Packages(Package(kStandard, R"(, "apks": ["/data/app/app.zentutv.launcher-1/base.apk",
                                    "/data/app/app.zentutv.launcher-1/split_config.xx.apk"])"))),
       0, 34, 4201, false, false},
      {"a path outside /data/app",
       TVSetup().Seed(Packages(Package(kStandard, R"(, "apks": ["/system/app/ZentuTV.apk"])"))), 0,
       34, 4201, false, false},
      {"the dots of the name match only dots",
       TVSetup().Seed(Packages(
           Package(kStandard, R"(, "apks": ["/data/app/appXzentutvXlauncher-1/base.apk"])"))),
       0, 34, 4201, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IN_PRIVATE_NET([&] {
      OnTV(c.setup, [&](TVLink& link, LanTV& tv) {
        std::optional<std::string> digest = "stale";
        EXPECT_EQ(InstallSnapshot(link, c.user, c.api, kStandard, &digest), c.code);
        const std::optional<std::string> path = InstallPath(link, c.user, c.api, kStandard);
        EXPECT_EQ(path.has_value(), c.has_path) << path.value_or("<none>");
        if (c.has_digest) {
          ASSERT_TRUE(path && digest) << "a digest needs the path";
          EXPECT_EQ(digest, DigestOnTV(tv, *path)) << "the digest is that of the TV's file";
        } else {
          EXPECT_EQ(digest, std::nullopt);
        }
      });
    });
  }
}

TEST(InstalledQueries, PathOnAnOldTVRetriesWithoutTheUserOnlyForTheOwner) {
  // Before Android 7 "pm path" takes "--user" for the package name and finds nothing.
  const TVSetup setup = TVSetup("api22").MultiUser().Seed(Packages(Package(kStandard)));
  IN_PRIVATE_NET([&] {
    std::vector<std::string> opened;
    OnTV(
        setup,
        [](TVLink& link) {
          EXPECT_EQ(InstallPath(link, 0, 22, kStandard),
                    "/data/app/app.zentutv.launcher-1/base.apk");
        },
        &opened);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_TRUE(opened[0].starts_with("shell:pm path --user 0 app.zentutv")) << opened[0];
    EXPECT_TRUE(opened[1].starts_with("shell:pm path app.zentutv")) << opened[1];
  });
  IN_PRIVATE_NET([&] {
    std::vector<std::string> opened;
    OnTV(
        setup,
        [](TVLink& link) {
          EXPECT_EQ(InstallPath(link, 10, 22, kStandard), std::nullopt)
              << "the owner's path is no answer for user 10";
        },
        &opened);
    EXPECT_EQ(opened.size(), 1u) << "no retry for another user";
  });
}

TEST(InstalledQueries, FullEditionCanChange) {
  const std::string zentu =
      Package(kStandard,
              R"(, "home_activities": ["app.zentutv.launcher/app.vintrel.tv.MainActivity"],
      "accessibility_services": ["app.zentutv.launcher/app.vintrel.tv.guard.HomeGuardService"])");
  const std::string zentu_home =
      R"(, "preferred_home": {"0": "app.zentutv.launcher/app.vintrel.tv.MainActivity"})";
  const std::string zentu_role = R"(, "home_role_holders": {"0": "app.zentutv.launcher"})";
  const std::string no_home =
      Package("com.google.android.tvlauncher", R"(, "home_activities": [])") + "," +
      Package("com.android.tv.settings", R"(, "home_activities": [])");
  struct Case {
    const char* what;
    TVSetup setup;
    int64_t api;
    bool allowed;
  } cases[] = {
      {"another home, no guard", TVSetup().Seed(Packages(zentu)), 34, true},
      {"the standard package is home", TVSetup().Seed(Packages(zentu, zentu_home)), 34, false},
      {"it holds the home role on Android 10", TVSetup("api29").Seed(Packages(zentu, zentu_role)),
       29, false},
      {"Android 9 has no roles to ask", TVSetup("api28").Seed(Packages(zentu, zentu_role)), 28,
       true},
      {"its guard is enabled",
       TVSetup().Seed(
           Packages(zentu, R"(, "secure_settings": {"0": {"enabled_accessibility_services":
           "app.zentutv.launcher/app.vintrel.tv.guard.HomeGuardService"}})")),
       34, false},
      {"another package's service is no guard",
       TVSetup().Seed(
           Packages(zentu, R"(, "secure_settings": {"0": {"enabled_accessibility_services":
           "com.other/.Reader"}})")),
       34, true},
      {"an unreadable service list",
       TVSetup().Seed(
           Packages(zentu, R"(, "secure_settings": {"0": {"enabled_accessibility_services":
           "com.other/.Reader:garbage"}})")),
       34, false},
      {"no home at all", TVSetup().Seed(Packages(no_home)), 34, true},
      {"\"pm\" answers when \"cmd package\" is missing",
       TVSetup().WithoutCmdService("package").Seed(Packages(zentu, zentu_home)), 34, false},
      {"too old to resolve the home", TVSetup("api22"), 22, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IN_PRIVATE_NET([&] {
      OnTV(c.setup,
           [&](TVLink& link) { EXPECT_EQ(FullEditionCanChange(link, 0, c.api), c.allowed); });
    });
  }
}

}  // namespace
}  // namespace zentutv
