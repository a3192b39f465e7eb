#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "platform/bytes.h"
#include "tests/tvsim/android_tv_fixture.h"
#include "tools/tvsim/android/fixture_apk.h"

namespace tvsim {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

Json Dump(AndroidTV& tv) {
  return Json::parse(tv.DumpJSON(), nullptr, false);
}

std::string Base64(const std::string& text) {
  return zentutv::Base64Encode(zentutv::AsBytes(text));
}

TEST(AndroidState, NewStateFollowsTheProfileAndTheSwitches) {
  AndroidOptions options;
  options.profile = "api22";
  options.multi_user = true;
  options.no_sha256sum = true;
  AndroidTVHarness harness(options);
  EXPECT_EQ(
      harness.tv().DeviceBanner(),
      "device::ro.product.name=simtv_a22;ro.product.model=SimTV A22;ro.product.device=simtv;");
  const Json state = Dump(harness.tv());
  EXPECT_EQ(state["api_level"], 22);
  EXPECT_EQ(state["release"], "5.1.1");
  EXPECT_EQ(state["abilist"], Json({"armeabi-v7a", "armeabi"}));
  EXPECT_EQ(state["users"].size(), 2u);
  EXPECT_EQ(state["has_sha256sum"], false);
}

TEST(AndroidState, SeededPackageGetsUsersIdPathAndABuiltAPK) {
  AndroidOptions options;
  options.multi_user = true;
  AndroidTVHarness harness(options, R"({"packages": [{"name": "app.zentutv.launcher",
      "version_code": 348, "home_activities": ["app.zentutv.launcher/.Main"]}]})");
  const Json state = Dump(harness.tv());
  const Json* package = nullptr;
  for (const Json& entry : state["packages"]) {
    if (entry["name"] == "app.zentutv.launcher") package = &entry;
  }
  ASSERT_NE(package, nullptr);
  EXPECT_EQ((*package)["users"], Json({0, 10}));
  EXPECT_GE((*package)["app_id"].get<int>(), 10000);
  EXPECT_EQ((*package)["home_activities"],
            Json({"app.zentutv.launcher/app.zentutv.launcher.Main"}));
  const std::string path = (*package)["apks"][0];
  EXPECT_TRUE(std::regex_match(
      path,
      std::regex(
          R"(/data/app/~~[A-Za-z0-9_-]{22}==/app\.zentutv\.launcher-[A-Za-z0-9_-]{22}==/base\.apk)")))
      << path;
  const auto host = harness.tv().HostPath(path);
  ASSERT_TRUE(host.has_value());
  const auto bytes = ReadWholeFile(*host);
  ASSERT_TRUE(bytes.has_value());
  const auto manifest = ReadFixtureAPK(zentutv::AsBytes(*bytes));
  ASSERT_TRUE(manifest.has_value());
  EXPECT_EQ(manifest->version_code, 348);
}

TEST(AndroidState, DumpGivenBackAsSeedReproducesTheState) {
  const std::string seed = R"({
      "model": "Living Room TV",
      "secure_settings": {"0": {"android_id": "0123456789abcdef", "accessibility_enabled": "1"}},
      "packages": [{"name": "app.zentutv.launcher", "version_code": 7,
                    "apks": ["/data/app/app.zentutv.launcher-1/base.apk"]}],
      "files": {"/data/app/app.zentutv.launcher-1/base.apk": ")" +
                           Base64("not a fixture") + R"(",
                "/data/local/tmp/notes.txt": ")" +
                           Base64("hello") + R"("}})";
  AndroidTVHarness first(AndroidOptions{}, seed);
  const std::string dump = first.tv().DumpJSON();
  const Json state = Json::parse(dump, nullptr, false);
  EXPECT_EQ(state["model"], "Living Room TV");
  EXPECT_EQ(state["files"]["/data/local/tmp/notes.txt"], Base64("hello"));
  EXPECT_EQ(state["files"]["/data/app/app.zentutv.launcher-1/base.apk"], Base64("not a fixture"));
  EXPECT_EQ(state["files"].size(), 2u) << "rebuildable system APKs stay out of the dump";

  AndroidTVHarness second(AndroidOptions{}, dump);
  EXPECT_EQ(second.tv().DumpJSON(), dump);
}

// A package seeded without a file gets one built from its fields: a plain dump leaves it out,
// a dump of every APK holds its bytes.
TEST(AndroidState, DumpOfEveryAPKHoldsTheRebuildableOnesToo) {
  AndroidTVHarness harness(AndroidOptions{}, R"({"packages": [{"name": "app.zentutv.launcher",
      "version_code": 348, "apks": ["/data/app/app.zentutv.launcher-1/base.apk"]}]})");
  const std::string path = "/data/app/app.zentutv.launcher-1/base.apk";
  const auto host = harness.tv().HostPath(path);
  ASSERT_TRUE(host.has_value());
  const auto bytes = ReadWholeFile(*host);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_FALSE(Dump(harness.tv())["files"].contains(path));
  const Json every = Json::parse(harness.tv().DumpJSON(DumpAPKs::kEvery), nullptr, false);
  EXPECT_EQ(every["files"][path], Base64(*bytes));
}

TEST(AndroidState, AnExistingStateKeepsWhatItHolds) {
  zentutv::TempDir dir;
  std::string error;
  auto first = AndroidTV::Open(dir.path(), std::nullopt, AndroidOptions{}, &error);
  ASSERT_TRUE(first.has_value()) << error;
  const std::string before = first->DumpJSON();
  AndroidOptions other;
  other.profile = "api16";
  ASSERT_TRUE(WriteFileAtomically(dir.path() / "seed.json", R"({"model": "Other"})", 0644));
  auto again = AndroidTV::Open(dir.path(), dir.path() / "seed.json", other, &error);
  ASSERT_TRUE(again.has_value()) << error;
  EXPECT_EQ(again->DumpJSON(), before);
}

TEST(AndroidState, SeedsThatDescribeNoAndroidAreRefused) {
  struct Case {
    const char* seed;
    const char* error;
  } cases[] = {
      {"{", "is not JSON"},
      {"[]", "not a JSON object"},
      {R"({"packages": {}})", "packages must be a list"},
      {R"({"packages": [{"version_code": 3}]})", "every package needs a name"},
      {R"({"api_level": "34"})", "api_level must be an integer"},
      {R"({"api_level": 9})", "api_level must be from 14 to 99"},
      {R"({"current_user": 10})", "current_user is not among the users"},
      {R"({"packages": [{"name": "a.b", "home_activities": ["no component"]}]})", "bad component"},
      {R"({"files": {"/data/local/tmp/x": "***"}})", "is not base64"},
      {R"({"home_role_holders": {"0": 7}})", "home_role_holders must map users"},
      {R"({"home_role_holders": {"owner": "a.b"}})", "home_role_holders must map users"},
  };
  for (const Case& c : cases) {
    zentutv::TempDir dir;
    ASSERT_TRUE(WriteFileAtomically(dir.path() / "seed.json", c.seed, 0644));
    std::string error;
    auto tv =
        AndroidTV::Open(dir.path() / "state", dir.path() / "seed.json", AndroidOptions{}, &error);
    EXPECT_FALSE(tv.has_value()) << c.seed;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.seed << " gave: " << error;
  }
}

TEST(AndroidState, HostPathsResolveAsInsideTheTV) {
  AndroidTVHarness harness;
  const fs::path root = harness.tv().root();
  fs::create_symlink("/data/local/tmp", root / "data/tmp-link");
  fs::create_symlink("../../..", root / "data/local/up");
  fs::create_symlink("loop", root / "data/loop");
  struct Case {
    const char* tv_path;
    std::optional<fs::path> host;
  } cases[] = {
      {"/data/local/tmp/a.apk", root / "data/local/tmp/a.apk"},
      {"/data/tmp-link/a.apk", root / "data/local/tmp/a.apk"},
      {"/../../etc/passwd", root / "etc/passwd"},
      {"/data/local/up/etc/passwd", root / "etc/passwd"},
      {"/system/bin/cat", root / "system/bin/busybox"},
      {"data/local/tmp/a.apk", std::nullopt},
      {"", std::nullopt},
      {"/data/loop/x", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(harness.tv().HostPath(c.tv_path), c.host) << c.tv_path;
}

TEST(AndroidState, CommandLineSwitches) {
  struct Case {
    std::vector<std::string> args;
    ArgResult result;
    size_t next;
  } cases[] = {
      {{"--profile", "api19"}, ArgResult::kTaken, 2},
      {{"--profile=api30"}, ArgResult::kTaken, 1},
      {{"--profile", "api18"}, ArgResult::kInvalid, 0},
      {{"--profile"}, ArgResult::kInvalid, 0},
      {{"--seed", "s.json"}, ArgResult::kTaken, 2},
      {{"--crlf"}, ArgResult::kTaken, 1},
      {{"--no-cmd-service", "package"}, ArgResult::kTaken, 2},
      {{"--no-cmd-service=activity"}, ArgResult::kTaken, 1},
      {{"--no-cmd-service"}, ArgResult::kInvalid, 0},
      {{"--no-cmd-service="}, ArgResult::kInvalid, 0},
      {{"--listen", "0.0.0.0:5555"}, ArgResult::kNotMine, 0},
      {{"--profiles"}, ArgResult::kNotMine, 0},
      {{"--install-confirm", "after=250"}, ArgResult::kTaken, 2},
      {{"--install-confirm=reject"}, ArgResult::kTaken, 1},
      {{"--install-confirm", "after"}, ArgResult::kInvalid, 0},  // the delay is required
      {{"--install-confirm", "after=-1"}, ArgResult::kInvalid, 0},
      {{"--install-confirm", "maybe"}, ArgResult::kInvalid, 0},
      {{"--install-exit", "255"}, ArgResult::kTaken, 2},
      {{"--install-exit", "256"}, ArgResult::kInvalid, 0},  // no status a shell can report
      {{"--install-exit="}, ArgResult::kInvalid, 0},
      {{"--install-exit"}, ArgResult::kInvalid, 0},
      {{"--install-keep-old"}, ArgResult::kTaken, 1},
  };
  for (const Case& c : cases) {
    std::vector<char*> argv;
    for (const std::string& arg : c.args) argv.push_back(const_cast<char*>(arg.c_str()));
    AndroidArgs parsed;
    size_t index = 0;
    std::string error;
    EXPECT_EQ(ParseAndroidArg(argv, &index, &parsed, &error), c.result) << c.args[0];
    EXPECT_EQ(index, c.next) << c.args[0];
  }
  std::vector<std::string> args = {"--profile=api19",
                                   "--multi-user",
                                   "--no-sha256sum",
                                   "--device-policy",
                                   "--restricted-settings",
                                   "--dump",
                                   "--seed=s.json",
                                   "--no-cmd-service",
                                   "package",
                                   "--no-cmd-service=settings",
                                   "--install-confirm=after=750",
                                   "--install-verification-fail",
                                   "--install-exit",
                                   "7"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  AndroidArgs parsed;
  std::string error;
  for (size_t index = 0; index < argv.size();) {
    ASSERT_EQ(ParseAndroidArg(argv, &index, &parsed, &error), ArgResult::kTaken);
  }
  EXPECT_EQ(parsed.options.profile, "api19");
  EXPECT_TRUE(parsed.options.multi_user && parsed.options.no_sha256sum &&
              parsed.options.device_policy_restricted && parsed.options.restricted_settings &&
              parsed.dump);
  EXPECT_EQ(parsed.seed, fs::path("s.json"));
  EXPECT_EQ(parsed.options.missing_cmd_services, (std::vector<std::string>{"package", "settings"}))
      << "the switch is repeatable and keeps every name";
  const InstallerAnswers& installer = parsed.options.installer;
  EXPECT_TRUE(installer.confirm == InstallerAnswers::Confirm::kAfterDelay &&
              installer.confirm_delay == std::chrono::milliseconds(750) &&
              installer.verification_fails && installer.exit_status == 7 && !installer.keep_old);
}

}  // namespace
}  // namespace tvsim
