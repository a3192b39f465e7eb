// The desktop state read end to end: the assistant against seeded simulated TVs in a private
// network, asserting what the state says and, where commands matter, what the TV was asked.

#include <gtest/gtest.h>
#include <openssl/base64.h>
#include <openssl/sha.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/bytes.h"
#include "tests/tv/phone.h"
#include "tests/tv/stand_in.h"
#include "tests/tv/tv_in_lan.h"
#include "tv/hardware_summary.h"
#include "tv/original_home.h"
#include "tv/read_desktop_state.h"

namespace zentutv {
namespace {

using nlohmann::json;
using Editions = std::vector<ZentuTVEdition>;

constexpr char kStandardPath[] = "/data/app/app.zentutv.launcher-AbC123/base.apk";
constexpr char kLitePath[] = "/data/app/app.zentutv.launcher.lite-XyZ789/base.apk";
constexpr char kStandardHome[] = "app.zentutv.launcher/app.vintrel.tv.MainActivity";
constexpr char kLiteHome[] = "app.zentutv.launcher.lite/app.vintrel.tv.lite.HomeActivity";
constexpr char kTVLauncher[] =
    "com.google.android.tvlauncher/com.google.android.tvlauncher.MainActivity";
constexpr char kOtherSystemHome[] = "com.vendor.home/com.vendor.home.Home";
constexpr char kAndroidID[] = "0123456789abcdef";

// A ZentuTV package for a seed; `apk` names a stand-in, empty for a fixture of unknown digest.
json Package(const std::string& name, const std::string& path, const std::string& apk,
             std::vector<std::string> homes, std::vector<int> users = {0}) {
  json package = {{"name", name}, {"home_activities", homes}, {"users", users}};
  if (!apk.empty()) package["apks"] = {path};
  return package;
}
json Standard(const std::string& apk = "", std::vector<int> users = {0}) {
  return Package("app.zentutv.launcher", kStandardPath, apk, {kStandardHome}, users);
}
json Lite(const std::string& apk = "") {
  return Package("app.zentutv.launcher.lite", kLitePath, apk, {kLiteHome});
}

// How one simulated TV is set up.
struct TVSetup {
  std::string profile = "api34";
  bool multi_user = false;
  bool no_sha256sum = false;
  json seed = json::object();
  std::map<std::string, std::string> files;  // TV path -> stand-in name
};

// What one read reported, and the start of every stream the phone opened.
struct StateRead {
  std::optional<ZentuTVDesktopState> state;
  std::optional<std::string> message;
  std::vector<std::string> progress;
  std::vector<std::string> opened;
};

// Starts a TV as `setup` says and reads its state with `phone`; inside the private network.
StateRead ReadTV(const TVSetup& setup, Phone& phone) {
  LanTV tv;
  tv.options.android.profile = setup.profile;
  tv.options.android.multi_user = setup.multi_user;
  tv.options.android.no_sha256sum = setup.no_sha256sum;
  json seed = setup.seed;
  for (const auto& [path, name] : setup.files) seed["files"][path] = StandIn(name);
  const auto seed_file = tv.dir.path() / "seed.json";
  std::ofstream(seed_file) << seed.dump();
  tv.options.seed = seed_file;
  StateRead read;
  if (!tv.Start()) {
    ADD_FAILURE() << tv.error;
    return read;
  }
  bool done = false;
  ZentuTVReadDesktopState(
      kTVHost, 5555, [&](const std::string& text) { read.progress.push_back(text); },
      [&](std::optional<ZentuTVDesktopState> state, std::optional<std::string> message) {
        read.state = std::move(state);
        read.message = std::move(message);
        done = true;
      },
      phone.stores());
  EXPECT_TRUE(phone.loop().RunUntil([&] { return done; }, std::chrono::seconds(60)));
  for (const tvsim::WireEntry& entry : tv.simulator.wire_log().Snapshot()) {
    if (entry.kind == tvsim::WireEntry::Kind::kReceived && entry.command == kCommandOPEN) {
      read.opened.push_back(entry.preview);
    }
  }
  return read;
}

StateRead ReadTV(const TVSetup& setup) {
  Phone phone;
  return ReadTV(setup, phone);
}

bool AnyOpened(const StateRead& read, const std::string& text) {
  return std::any_of(read.opened.begin(), read.opened.end(),
                     [&](const std::string& s) { return s.find(text) != std::string::npos; });
}

// The identity computed here from first principles: SHA-256 then padded Base64.
std::string ExpectedIdentity(int64_t user, const std::string& model, const std::string& id) {
  const std::string text = "ZentuTV/iOS/" + std::to_string(user) + "/" + model + "/" + id;
  uint8_t digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const uint8_t*>(text.data()), text.size(), digest);
  char encoded[64] = {};
  EVP_EncodeBlock(reinterpret_cast<uint8_t*>(encoded), digest, sizeof(digest));
  return encoded;
}

TEST(DesktopState, ProfilesGiveWhatTheirAndroidCanTell) {
  IN_PRIVATE_NET([] {
    struct Case {
      const char* profile;
      bool homes;     // "cmd" exists, so both home sets can be read
      bool digests;   // a digest tool exists
      bool guards;    // API 21 or later
      bool identity;  // a settings tool exists
      bool no_sha256sum = false;
    };
    for (const Case& c :
         {Case{"api34", true, true, true, true}, Case{"api30", true, true, true, true},
          Case{"api25", true, false, true, true}, Case{"api22", false, false, true, true},
          Case{"api19", false, false, false, true}, Case{"api16", false, false, false, false},
          Case{"api34", true, true, true, true, /*no_sha256sum=*/true}}) {
      SCOPED_TRACE(c.profile);
      TVSetup setup;
      setup.profile = c.profile;
      setup.no_sha256sum = c.no_sha256sum;
      setup.seed["packages"] = {Standard("3.1-standard")};
      setup.files[kStandardPath] = "3.1-standard";
      StateRead read = ReadTV(setup);
      ASSERT_TRUE(read.state) << read.message.value_or("");
      const ZentuTVDesktopState& s = *read.state;
      ASSERT_FALSE(read.progress.empty());
      EXPECT_EQ(read.progress.back(), kStateProgress) << "after the runner's own texts";
      EXPECT_EQ(s.androidAPI(), std::stoi(std::string(c.profile).substr(3)));
      EXPECT_EQ(s.androidUser(), 0);
      EXPECT_EQ(s.homeCandidates().empty(), !c.homes) << "home sets need cmd";
      EXPECT_EQ(s.homeEdition(), -1) << "the TV launcher is home";
      EXPECT_EQ(s.originalHome().has_value(), c.homes && c.identity)
          << "no home set, no factory home";
      if (c.homes && c.identity) {
        EXPECT_NE(s.originalHome()->find("launcher.MainActivity"), std::string::npos)
            << "the profile's system launcher: " << *s.originalHome();
      }
      EXPECT_EQ(s.installedVersions().size(), c.digests ? 1u : 0u);
      EXPECT_EQ(s.editions(), Editions{c.digests || c.homes ? 0 : 3})
          << "unknown digest: 0 when offered as home, else 3";
      EXPECT_EQ(s.guardCandidates().empty(), !c.guards);
      EXPECT_EQ(s.guardStateKnown(), c.guards) << "settings read on API 21 and later";
      EXPECT_EQ(s.deviceIdentity().has_value(), c.identity);
      EXPECT_FALSE(s.architectures().empty());
      EXPECT_FALSE(AnyOpened(read, "sync:")) << "the APK is never pulled";
      EXPECT_EQ(AnyOpened(read, " --user"), std::string(c.profile) != "api16");
      EXPECT_EQ(AnyOpened(read, "get-current-user"), std::string(c.profile) != "api16");
      const int api = std::stoi(std::string(c.profile).substr(3));
      EXPECT_EQ(AnyOpened(read, "pm list users"), api >= 17 && api <= 25)
          << "only where neither am nor cmd names the user";
    }
  });
}

TEST(DesktopState, ReadFailuresCarryTheirMessage) {
  IN_PRIVATE_NET([] {
    struct Case {
      const char* what;
      TVSetup setup;
      const char* message;
    };
    TVSetup multi_user_api25;
    multi_user_api25.profile = "api25";
    multi_user_api25.multi_user = true;
    auto sdk = [](const char* value) {
      TVSetup setup;
      setup.seed["properties"] = {{"ro.build.version.sdk", value}};
      return setup;
    };
    TVSetup bad_list;
    bad_list.seed["packages"] = {{{"name", "app.zentutv.launcher-x"}, {"users", {0}}}};
    for (const Case& c :
         {Case{"api25 with two users", multi_user_api25, kStateUserUnreadable},
          Case{"API 13", sdk("13"), kStateAPIUnreadable},
          Case{"API 1234", sdk("1234"), kStateAPIUnreadable},
          Case{"API with letters", sdk("3a"), kStateAPIUnreadable},
          Case{"package list out of pattern", bad_list, kStatePackagesUnreadable}}) {
      SCOPED_TRACE(c.what);
      StateRead read = ReadTV(c.setup);
      EXPECT_FALSE(read.state);
      EXPECT_EQ(read.message, c.message);
    }
    for (const char* passes : {"14", "123"}) {
      StateRead read = ReadTV(sdk(passes));
      ASSERT_TRUE(read.state) << passes << ": " << read.message.value_or("");
      EXPECT_EQ(read.state->androidAPI(), std::stoi(passes));
    }
  });
}

TEST(DesktopState, EditionsFromPackagesDigestsAndHomes) {
  IN_PRIVATE_NET([] {
    struct Case {
      const char* what;
      json packages;
      std::map<std::string, std::string> files;
      std::optional<std::string> resolved;  // the preferred home of user 0
      Editions editions, home_candidates;
      ZentuTVEdition home_edition;
      std::map<ZentuTVEdition, std::string> versions;
    };
    const std::map<std::string, std::string> standard = {{kStandardPath, "3.1-standard"}};
    const std::map<std::string, std::string> guard = {{kStandardPath, "3.1-guard"}};
    const std::map<std::string, std::string> lite = {{kLitePath, "3.1.1-lite"}};
    // Guard APKs declare no home activity; the seed gives one so Android could resolve it.
    const Case cases[] = {
        {"nothing installed", json::array(), {}, {}, {}, {}, -1, {}},
        {"published standard", {Standard("x")}, standard, {}, {0}, {0}, -1, {{0, "3.1"}}},
        {"published standard as home",
         {Standard("x")},
         standard,
         kStandardHome,
         {0},
         {0},
         0,
         {{0, "3.1"}}},
        {"published guard resolved as home",
         {Standard("x")},
         guard,
         kStandardHome,
         {1},
         {},
         -1,
         {{1, "3.1"}}},
        {"unknown digest offered", {Standard()}, {}, {}, {0}, {0}, -1, {}},
        {"unknown digest not offered",
         {Package("app.zentutv.launcher", kStandardPath, "", {})},
         {},
         {},
         {3},
         {},
         -1,
         {}},
        {"lite as home", {Lite("x")}, lite, kLiteHome, {2}, {2}, 2, {{2, "3.1.1"}}},
        {"standard and lite",
         {Lite("x"), Standard("x")},
         {{kStandardPath, "3.1-standard"}, {kLitePath, "3.1.1-lite"}},
         kLiteHome,
         {0, 2},
         {0, 2},
         2,
         {{0, "3.1"}, {2, "3.1.1"}}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      TVSetup setup;
      setup.seed["packages"] = c.packages;
      setup.files = c.files;
      if (c.resolved) setup.seed["preferred_home"] = {{"0", *c.resolved}};
      StateRead read = ReadTV(setup);
      ASSERT_TRUE(read.state) << read.message.value_or("");
      EXPECT_EQ(read.state->editions(), c.editions);
      EXPECT_EQ(read.state->homeCandidates(), c.home_candidates);
      EXPECT_EQ(read.state->guardCandidates(), c.editions);
      EXPECT_EQ(read.state->homeEdition(), c.home_edition);
      EXPECT_EQ(read.state->installedVersions(), c.versions);
    }
  });
}

TEST(DesktopState, TheCurrentUserKeysEveryCommandAndTheIdentity) {
  IN_PRIVATE_NET([] {
    Phone phone;
    TVSetup setup;
    setup.multi_user = true;
    setup.seed["packages"] = {Standard("x", {0})};
    setup.files[kStandardPath] = "3.1-standard";
    setup.seed["secure_settings"] = {{"0", {{"android_id", kAndroidID}}},
                                     {"10", {{"android_id", kAndroidID}}}};
    StateRead owner = ReadTV(setup, phone);
    setup.seed["current_user"] = 10;
    StateRead family = ReadTV(setup, phone);
    ASSERT_TRUE(owner.state && family.state) << family.message.value_or("");
    EXPECT_EQ(owner.state->editions(), Editions{0});
    EXPECT_EQ(family.state->androidUser(), 10);
    EXPECT_EQ(family.state->editions(), Editions{}) << "installed for user 0 only";
    // The wire log shows the first 40 characters of each stream, where these verbs show
    // their user option.
    for (const std::string& stream : family.opened) {
      EXPECT_EQ(stream.find(" --user 0"), std::string::npos) << stream;
      for (const char* verb : {"shell:pm list packages", "shell:settings"}) {
        if (stream.rfind(verb, 0) == 0) {
          EXPECT_EQ(stream.find(" --user 10"), std::string(verb).size()) << stream;
        }
      }
    }
    ASSERT_TRUE(owner.state->deviceIdentity() && family.state->deviceIdentity());
    EXPECT_NE(*owner.state->deviceIdentity(), *family.state->deviceIdentity());
    EXPECT_EQ(*family.state->deviceIdentity(),
              ExpectedIdentity(10, family.state->model(), kAndroidID));
    EXPECT_TRUE(phone.store().Text(kOriginalHomeKeyPrefix + *owner.state->deviceIdentity()));
    EXPECT_TRUE(phone.store().Text(kOriginalHomeKeyPrefix + *family.state->deviceIdentity()))
        << "each user's factory home under its own key";
  });
}

TEST(DesktopState, GuardStateFromTheTwoAccessibilitySettings) {
  IN_PRIVATE_NET([] {
    constexpr char kStandardGuard[] = "app.zentutv.launcher/app.vintrel.tv.guard.HomeGuardService";
    constexpr char kLiteGuard[] = "app.zentutv.launcher.lite/app.vintrel.tv.lite.LiteHomeGuard";
    struct Case {
      const char* what;
      const char* services;  // nullptr: not set
      const char* enabled;
      bool known;
      Editions guards;
    };
    const std::string both = std::string(kStandardGuard) + ":" + kLiteGuard;
    const Case cases[] = {
        {"null and 0", "null", "0", true, {}},
        {"both enabled", both.c_str(), "1", true, {0, 2}},
        {"listed but accessibility off", both.c_str(), "0", true, {}},
        {"lite only", kLiteGuard, "1", true, {2}},
        {"malformed entry", "foo:bar/.X", "1", false, {}},
        {"unreadable switch", kStandardGuard, "yes", false, {}},
        {"services unset", nullptr, "1", true, {}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      TVSetup setup;
      setup.seed["packages"] = {Standard(), Lite()};
      json secure = {{"accessibility_enabled", c.enabled}, {"android_id", kAndroidID}};
      if (c.services) secure["enabled_accessibility_services"] = c.services;
      setup.seed["secure_settings"] = {{"0", secure}};
      StateRead read = ReadTV(setup);
      ASSERT_TRUE(read.state) << read.message.value_or("");
      EXPECT_EQ(read.state->guardCandidates(), (Editions{0, 2}));
      EXPECT_EQ(read.state->guardStateKnown(), c.known);
      EXPECT_EQ(read.state->enabledGuards(), c.guards);
    }
  });
}

TEST(DesktopState, IdentityNeedsAUsableAndroidID) {
  IN_PRIVATE_NET([] {
    struct Case {
      const char* id;
      std::optional<std::string> used;  // what goes into the identity
    };
    for (const Case& c :
         {Case{"0123456789ABCDEF", "0123456789abcdef"}, Case{"deadbeef", "deadbeef"},
          Case{"0000000000000000", std::nullopt}, Case{"9774d56d682e549c", std::nullopt},
          Case{"12345g78", std::nullopt}, Case{"1234567", std::nullopt}}) {
      SCOPED_TRACE(c.id);
      Phone phone;
      TVSetup setup;
      setup.seed["model"] = "Salon TV";
      setup.seed["secure_settings"] = {{"0", {{"android_id", c.id}}}};
      StateRead read = ReadTV(setup, phone);
      ASSERT_TRUE(read.state) << read.message.value_or("");
      if (!c.used) {
        EXPECT_FALSE(read.state->deviceIdentity());
        EXPECT_FALSE(read.state->originalHome());
        std::ifstream settings(phone.store().file());
        const std::string stored((std::istreambuf_iterator<char>(settings)), {});
        EXPECT_EQ(stored.find("zentu.originalHome"), std::string::npos) << "nothing stored";
        continue;
      }
      EXPECT_EQ(read.state->deviceIdentity(), ExpectedIdentity(0, "Salon TV", *c.used));
      EXPECT_EQ(read.state->deviceIdentity()->size(), 44u);
    }
  });
}

TEST(DesktopState, FactoryHomeChoiceAndMemory) {
  IN_PRIVATE_NET([] {
    const std::string key = kOriginalHomeKeyPrefix + ExpectedIdentity(0, "SimTV A34", kAndroidID);
    json vendor_home = {{"name", "com.vendor.home"},
                        {"system", true},
                        {"users", {0}},
                        {"home_activities", {kOtherSystemHome}}};
    json user_home = {{"name", "com.user.home"},
                      {"system", false},
                      {"users", {0}},
                      {"home_activities", {"com.user.home/.Home"}}};
    json setup_wizard = {{"name", "com.vendor.setup"},
                         {"system", true},
                         {"users", {0}},
                         {"home_activities", {"com.vendor.setup/.SetupWizardActivity"}}};
    struct Case {
      const char* what;
      json extra_packages;
      std::optional<std::string> resolved;
      std::optional<std::string> stored_before;
      std::optional<std::string> home;
      std::optional<std::string> stored_after;
    };
    const Case cases[] = {
        {"resolved system home is stored", json::array(), {}, {}, kTVLauncher, kTVLauncher},
        {"stale stored value replaced",
         json::array(),
         {},
         "com.gone/.Home",
         kTVLauncher,
         kTVLauncher},
        {"stored eligible value kept",
         {vendor_home},
         {},
         kOtherSystemHome,
         kOtherSystemHome,
         kOtherSystemHome},
        {"single eligible while ZentuTV is home: used, not stored",
         {user_home, setup_wizard},
         kLiteHome,
         {},
         kTVLauncher,
         {}},
        {"two eligible while ZentuTV is home: none", {vendor_home}, kLiteHome, {}, {}, {}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Phone phone;
      if (c.stored_before) phone.store().SetText(key, *c.stored_before);
      TVSetup setup;
      json packages = c.extra_packages;
      packages.push_back(Lite());
      setup.seed["packages"] = packages;
      setup.seed["secure_settings"] = {{"0", {{"android_id", kAndroidID}}}};
      if (c.resolved) setup.seed["preferred_home"] = {{"0", *c.resolved}};
      StateRead read = ReadTV(setup, phone);
      ASSERT_TRUE(read.state) << read.message.value_or("");
      EXPECT_EQ(read.state->originalHome(), c.home);
      EXPECT_EQ(phone.store().Text(key),
                c.stored_after.has_value() ? c.stored_after : c.stored_before);
    }
  });
}

TEST(DesktopState, ModelAndHardwareSummary) {
  IN_PRIVATE_NET([] {
    const std::string eighty(80, 'M');
    struct Case {
      const char* what;
      json properties;
      json meminfo;  // mem_total_kb
      std::string model;
      std::string summary;
    };
    const Case cases[] = {
        {"80 characters",
         {{"ro.product.model", eighty}},
         2097152,
         eighty,
         "Android 14 · 2.0 GiB · arm64-v8a"},
        {"81 characters",
         {{"ro.product.model", eighty + "M"}},
         3500000,
         kUnknownModel,
         "Android 14 · 3.3 GiB · arm64-v8a"},
        {"a tab inside",
         {{"ro.product.model", "Salon\tTV"}},
         2097152,
         kUnknownModel,
         "Android 14 · 2.0 GiB · arm64-v8a"},
        {"release and ABI unreadable",
         {{"ro.product.model", "X"},
          {"ro.build.version.release", "14 beta"},
          {"ro.product.cpu.abi", "arm64 v8a"}},
         1048576,
         "X",
         "Android API 34 · 1.0 GiB"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      TVSetup setup;
      json properties = c.properties;
      if (!properties.contains("ro.build.version.release")) {
        properties["ro.build.version.release"] = "14";
      }
      setup.seed["properties"] = properties;
      setup.seed["mem_total_kb"] = c.meminfo;
      StateRead read = ReadTV(setup);
      ASSERT_TRUE(read.state) << read.message.value_or("");
      EXPECT_EQ(read.state->model(), c.model);
      EXPECT_EQ(read.state->hardwareSummary(), c.summary);
    }
  });
}

TEST(DesktopState, MemoryIgnoresTheLocaleDecimalMark) {
  const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  EXPECT_EQ(FormatGiB(2097152), "2.0 GiB");
  EXPECT_EQ(FormatGiB(1572864), "1.5 GiB");
  EXPECT_EQ(FormatGiB(0), "0.0 GiB");
  if (previous) std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
}  // namespace zentutv
