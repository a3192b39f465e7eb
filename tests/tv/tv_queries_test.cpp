// The user, home-activity and secure-setting queries against the simulated TV's real shell.

#include "tv/tv_queries.h"

#include <gtest/gtest.h>

#include "tests/tv/tv_setup.h"
#include "tv/editions.h"

namespace zentutv {
namespace {

using Components = std::set<std::string>;

constexpr char kTVLauncher[] =
    "com.google.android.tvlauncher/com.google.android.tvlauncher.MainActivity";
constexpr char kFallbackHome[] = "com.android.tv.settings/com.android.tv.settings.FallbackHome";
// ZentuTV Lite installed for user 10 only.
constexpr char kLiteForUser10[] = R"({"packages": [{"name": "app.zentutv.launcher.lite",
    "home_activities": ["app.zentutv.launcher.lite/.lite.HomeActivity"], "users": [10]}]})";
constexpr char kLiteHome[] =
    "app.zentutv.launcher.lite/app.zentutv.launcher.lite.lite.HomeActivity";

TEST(TVQueries, ReadAndroidUser) {
  struct Case {
    const char* what;
    TVSetup setup;
    int64_t api;
    int64_t user;
    uint32_t queries;  // shell streams the query opened
  } cases[] = {
      {"too old for users: no query", TVSetup("api16"), 16, 0, 0},
      {"one user, told by the user list", TVSetup("api22"), 22, 0, 3},
      {"two users, the list cannot tell", TVSetup("api22").MultiUser(), 22, -1, 3},
      {"one user on 25", TVSetup("api25"), 25, 0, 3},
      {"two users on 25", TVSetup("api25").MultiUser(), 25, -1, 3},
      {"am names the current user", TVSetup().MultiUser().Seed(R"({"current_user": 10})"), 34, 10,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IN_PRIVATE_NET([&] {
      OnTV(c.setup, [&](TVLink& link) {
        EXPECT_EQ(ReadAndroidUser(link, c.api), c.user);
        EXPECT_EQ(link.lastLocalId, c.queries);
      });
    });
  }
}

TEST(TVQueries, ReadHomeComponents) {
  const char* no_home = R"({"packages": [
      {"name": "com.google.android.tvlauncher", "home_activities": []},
      {"name": "com.android.tv.settings", "home_activities": []}]})";
  struct Case {
    const char* what;
    TVSetup setup;
    int64_t user, api;
    bool resolve;
    Components expected;
    uint32_t queries;
  } cases[] = {
      {"the resolved home, short form expanded", TVSetup(), 0, 34, true, {kTVLauncher}, 1},
      {"every candidate", TVSetup(), 0, 34, false, {kFallbackHome, kTVLauncher}, 1},
      {"\"pm\" answers when \"cmd package\" is missing",
       TVSetup().WithoutCmdService("package"),
       0,
       34,
       true,
       {kTVLauncher},
       2},
      {"\"No activity found\" ends the search", TVSetup().Seed(no_home), 0, 34, true, {}, 1},
      {"\"No activities found\" ends the search", TVSetup().Seed(no_home), 0, 34, false, {}, 1},
      {"too old to resolve: both fail", TVSetup("api22"), 0, 22, true, {}, 2},
      {"too old to query: both fail", TVSetup("api16"), 0, 16, false, {}, 2},
      {"the user's own candidates",
       TVSetup().MultiUser().Seed(kLiteForUser10),
       10,
       34,
       false,
       {kFallbackHome, kTVLauncher, kLiteHome},
       1},
      {"another user's app is no candidate",
       TVSetup().MultiUser().Seed(kLiteForUser10),
       0,
       34,
       false,
       {kFallbackHome, kTVLauncher},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IN_PRIVATE_NET([&] {
      OnTV(c.setup, [&](TVLink& link) {
        EXPECT_EQ(ReadHomeComponents(link, c.user, c.api, c.resolve), c.expected);
        EXPECT_EQ(link.lastLocalId, c.queries);
      });
    });
  }
}

TEST(TVQueries, ReadGuardSetting) {
  IN_PRIVATE_NET([] {
    const TVSetup setup = TVSetup().MultiUser().Seed(R"({"secure_settings": {
                      "0": {"enabled_accessibility_services": "a.b/.C::d.e/f.G"},
                      "10": {"enabled_accessibility_services": "x.y/.Z"}}})");
    OnTV(setup, [](TVLink& link) {
      const std::optional<std::string> owner =
          ReadGuardSetting(link, 0, 34, "enabled_accessibility_services");
      EXPECT_EQ(owner, "a.b/.C::d.e/f.G");
      EXPECT_EQ(GuardServices(owner), (Components{"a.b/a.b.C", "d.e/f.G"}));
      EXPECT_EQ(ReadGuardSetting(link, 10, 34, "enabled_accessibility_services"), "x.y/.Z")
          << "the user option picks the user's own value";
      const std::optional<std::string> unset =
          ReadGuardSetting(link, 0, 34, "enabled_notification_listeners");
      EXPECT_EQ(unset, "null") << "Android prints null for an unset setting";
      EXPECT_EQ(GuardServices(unset), Components{});
    });
  });
  IN_PRIVATE_NET([] {
    std::vector<std::string> opened;
    OnTV(
        TVSetup("api16"),
        [](TVLink& link) {
          EXPECT_EQ(ReadGuardSetting(link, 0, 16, "k"), std::nullopt)
              << "Android 4.1 has no settings command: a failed query reads as none";
        },
        &opened);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].starts_with("shell:settings get secure k"))
        << "no user option below 17: " << opened[0];
  });
  IN_PRIVATE_NET([] {
    std::vector<std::string> opened;
    OnTV(
        TVSetup(), [](TVLink& link) { EXPECT_EQ(ReadGuardSetting(link, 0, 34, "k"), "null"); },
        &opened);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].starts_with("shell:settings --user 0 get secure k")) << opened[0];
  });
}

}  // namespace
}  // namespace zentutv
