// The install home's decisions without a window: search states, rows, taps, the recent TV.

#include "app/screens/install_home_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zentutv {
namespace {

ZentuDiscoveredTV TV(const char* host, int64_t port, int64_t kind) {
  return ZentuDiscoveredTV("电视调试设备", host, port, kind);
}

TEST(HomeSearch, ButtonAndStatusFollowWhoStartedTheSearch) {
  EXPECT_EQ(SearchButtonFor(false, false), (SearchButtonLook{true, "搜索附近电视", false}));
  EXPECT_EQ(SearchButtonFor(false, true), (SearchButtonLook{true, "搜索附近电视", false}));
  EXPECT_EQ(SearchButtonFor(true, false), (SearchButtonLook{false, "搜索附近电视", false}));
  EXPECT_EQ(SearchButtonFor(true, true), (SearchButtonLook{false, "正在搜索附近电视", true}));

  // The automatic search never shows its status or speaks; the user's speaks once, at the end.
  EXPECT_EQ(SearchUpdateFor(false, true), (SearchUpdateLook{false, false}));
  EXPECT_EQ(SearchUpdateFor(false, false), (SearchUpdateLook{false, false}));
  EXPECT_EQ(SearchUpdateFor(true, true), (SearchUpdateLook{true, false}));
  EXPECT_EQ(SearchUpdateFor(true, false), (SearchUpdateLook{true, true}));
}

TEST(HomeRows, SubtitleNamesTheKindHostAndPort) {
  EXPECT_EQ(NearbyRowSubtitle(TV("192.168.1.21", 5555, 0)), "传统调试 · 192.168.1.21:5555");
  EXPECT_EQ(NearbyRowSubtitle(TV("10.0.0.7", 40123, 1)), "无线调试 · 10.0.0.7:40123");
  EXPECT_EQ(NearbyRowSubtitle(TV("10.0.0.7", 37001, 2)), "无线配对 · 10.0.0.7:37001");
  EXPECT_EQ(ServiceKindLabel(3), "");
}

TEST(HomeSelect, PairingServiceTakesTheSameHostsConnectPort) {
  const std::vector<ZentuDiscoveredTV> nearby = {
      TV("10.0.0.8", 41000, 1),  // another host's connect port
      TV("10.0.0.7", 5555, 0),   // legacy is no connect service for the form
      TV("10.0.0.7", 37001, 2), TV("10.0.0.7", 40123, 1),
      TV("10.0.0.7", 40999, 1),  // the first one wins
  };
  EXPECT_EQ(SelectDiscovered(nearby[2], nearby),
            DiscoveredStep(OpenPairingForm{"10.0.0.7", 37001, 40123}));
  const std::vector<ZentuDiscoveredTV> alone = {TV("10.0.0.8", 41000, 1), TV("10.0.0.7", 37001, 2)};
  EXPECT_EQ(SelectDiscovered(alone[1], alone),
            DiscoveredStep(OpenPairingForm{"10.0.0.7", 37001, 0}));
  EXPECT_EQ(SelectDiscovered(nearby[1], nearby), DiscoveredStep(OpenTV{"10.0.0.7", 5555}));
  EXPECT_EQ(SelectDiscovered(nearby[3], nearby), DiscoveredStep(OpenTV{"10.0.0.7", 40123}));
}

TEST(HomeReconnect, StoredPortUnlessOnlyAMovedWirelessPortIsListed) {
  struct Case {
    const char* name;
    std::vector<ZentuDiscoveredTV> nearby;
    int64_t port;
  };
  const std::vector<Case> cases = {
      {"nothing listed", {}, 5555},
      {"only the moved wireless port", {TV("10.0.0.7", 40123, 1)}, 40123},
      {"legacy 5555 listed too", {TV("10.0.0.7", 40123, 1), TV("10.0.0.7", 5555, 0)}, 5555},
      {"the last wireless port met", {TV("10.0.0.7", 40123, 1), TV("10.0.0.7", 40200, 1)}, 40200},
      {"pairing services and other hosts do not count",
       {TV("10.0.0.7", 37001, 2), TV("10.0.0.8", 40123, 1), TV("10.0.0.7", 5555, 2)},
       5555},
      {"a legacy service on another port is not taken", {TV("10.0.0.7", 6000, 0)}, 5555},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReconnectPort("10.0.0.7", 5555, c.nearby), c.port);
  }
}

TEST(HomeRecent, ShownOnlyForAnAddressTheClientAccepts) {
  EXPECT_EQ(RecentTVFor(std::nullopt, 0, std::nullopt), std::nullopt);
  EXPECT_EQ(RecentTVFor("8.8.8.8", 5555, "MiTV"), std::nullopt);
  EXPECT_EQ(RecentTVFor("192.168.1.21", 0, "MiTV"), std::nullopt);
  EXPECT_EQ(RecentTVFor("192.168.1.21", 5555, "TCL_Q10G"),
            (RecentTVCard{"192.168.1.21", 5555, "TCL 电视", "192.168.1.21:5555"}));
  EXPECT_EQ(RecentTVFor("10.0.0.7", 40123, std::nullopt),
            (RecentTVCard{"10.0.0.7", 40123, "电视", "10.0.0.7:40123"}));
}

}  // namespace
}  // namespace zentutv
