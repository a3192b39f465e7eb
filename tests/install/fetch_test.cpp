// Fetch against a real HTTPS server holding the official host names under a test CA.

#include "install/fetch.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "platform/unique_fd.h"
#include "tests/install/release_site.h"

namespace zentutv {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr char kCatalog[] = "https://zentutv.app/updates/independent.json";
constexpr char kMirror[] =
    "https://raw.githubusercontent.com/Ostrel21/zentu-tv/main/website/updates/independent.json";
constexpr char kReleasePath[] = "/Ostrel21/zentu-tv/releases/download/";
constexpr uint64_t kCatalogLimit = 262144;
constexpr uint64_t kAPKLimit = 33554432;

std::string Release(const std::string& tag) {
  return std::string("https://github.com") + kReleasePath + tag + "/ZentuTV-4.3-lite.apk";
}

milliseconds Since(Clock::time_point start) {
  return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

class FetchTest : public testing::Test {
 protected:
  void StartSite(std::vector<std::string> faults = {}) {
    ASSERT_TRUE(site_.Start(std::move(faults))) << "zentutv-releasesim did not start";
    InstallNetworkSetting(site_.Setting());
  }
  void TearDown() override { InstallNetworkSetting({}); }

  ReleaseSite site_;
};

TEST_F(FetchTest, ReadsACatalogAndSaysWhoAsks) {
  site_.Put("zentutv.app", "/updates/independent.json", std::string("{\"schema\":1}"));
  StartSite();
  const std::optional<Bytes> body = Fetch(kCatalog, kCatalogLimit);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(AsText(*body), "{\"schema\":1}");
  const std::vector<nlohmann::json> lines = site_.LogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].value("user_agent", ""), "ZentuTV-iOS-Assistant");
}

// A plain TCP listener that every host maps to: a refused URL must not even connect.
TEST(FetchRefused, ARefusedURLSendsNothingAtAll) {
  UniqueFd listener(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof(address);
  ASSERT_EQ(bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(listen(listener.get(), 16), 0);
  getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &size);
  NetworkSetting setting;
  for (const char* host : kSiteHosts) {
    setting.mappings.push_back({host, "127.0.0.1", ntohs(address.sin_port)});
  }
  InstallNetworkSetting(setting);

  const std::string file = "/updates/ZentuTV-4.3-lite.apk";
  const std::vector<std::string> refused = {
      "http://zentutv.app" + file,
      "https://user@zentutv.app" + file,
      "https://user:pw@zentutv.app" + file,
      "https://zentutv.app" + file + "#top",
      "https://zentutv.app:8443" + file,
      "https://zentutv.app/updatesZentuTV-4.3-lite.apk",
      "https://zentutv.app/updates",
      "https://foreign.example" + file,
      "https://github.com" + file,
      std::string(kMirror) + "?v=2",
      std::string(kMirror) + "/",
      "https://foreign.example/Ostrel21/zentu-tv/releases/download/v4.3/ZentuTV-4.3-lite.apk",
      "https://objects.githubusercontent.com/Ostrel21/zentu-tv/releases/download/v4.3/a.apk",
      "http://github.com/Ostrel21/zentu-tv/releases/download/v4.3/ZentuTV-4.3-lite.apk",
  };
  for (const std::string& url : refused) {
    EXPECT_FALSE(Fetch(url, kAPKLimit).has_value()) << url;
    pollfd ready{listener.get(), POLLIN, 0};
    EXPECT_EQ(poll(&ready, 1, 100), 0) << "a connection was made for " << url;
  }
  InstallNetworkSetting({});
}

// A peer that takes the connection and never answers the TLS handshake: the catalog bounds
// still end the download.
TEST(FetchHang, ASilentPeerDuringTLSEndsWithinTheCatalogBound) {
  UniqueFd listener(socket(AF_INET, SOCK_STREAM, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof(address);
  ASSERT_EQ(bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(listen(listener.get(), 16), 0);  // the kernel completes connections; nobody reads
  getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &size);
  NetworkSetting setting;
  setting.mappings.push_back({"zentutv.app", "127.0.0.1", ntohs(address.sin_port)});
  InstallNetworkSetting(setting);
  const Clock::time_point start = Clock::now();
  EXPECT_FALSE(Fetch(kCatalog, kCatalogLimit).has_value());
  EXPECT_LE(Since(start), milliseconds(14000)) << "no catalog download returns later than 14 s";
  EXPECT_GE(Since(start), milliseconds(5500)) << "the idle limit is 6 s, not less";
  InstallNetworkSetting({});
}

TEST_F(FetchTest, FollowsOneToFourHopsBetweenAssetHostsOnly) {
  // Tag hopN leads through N redirects, alternating the two asset hosts, to the file.
  std::vector<std::string> faults;
  const char* assets[] = {"objects.githubusercontent.com", "release-assets.githubusercontent.com"};
  for (int hops = 1; hops <= 5; ++hops) {
    const std::string tag = "hop" + std::to_string(hops);
    std::string from = std::string("github.com") + kReleasePath + tag + "/ZentuTV-4.3-lite.apk";
    for (int hop = 1; hop <= hops; ++hop) {
      const std::string to = std::string(assets[hop % 2]) + "/" + tag + "/" + std::to_string(hop);
      faults.insert(faults.end(), {"--redirect", from + "=https://" + to});
      from = to;
    }
    site_.Put(assets[hops % 2], "/" + tag + "/" + std::to_string(hops), std::string("apk"));
  }
  // A hop to a mapped host that is no asset host, and one to the website.
  faults.insert(faults.end(),
                {"--redirect",
                 std::string("github.com") + kReleasePath + "away/ZentuTV-4.3-lite.apk" +
                     "=https://foreign.example/apk",
                 "--redirect",
                 std::string("github.com") + kReleasePath + "site/ZentuTV-4.3-lite.apk" +
                     "=https://zentutv.app/updates/ZentuTV-4.3-lite.apk"});
  site_.Put("foreign.example", "/apk", std::string("apk"));
  site_.Put("zentutv.app", "/updates/ZentuTV-4.3-lite.apk", std::string("apk"));
  StartSite(faults);

  for (int hops = 1; hops <= 4; ++hops) {
    const std::optional<Bytes> body = Fetch(Release("hop" + std::to_string(hops)), kAPKLimit);
    ASSERT_TRUE(body.has_value()) << hops << " hops";
    EXPECT_EQ(AsText(*body), "apk");
  }
  EXPECT_FALSE(Fetch(Release("hop5"), kAPKLimit).has_value()) << "a fifth hop";
  EXPECT_FALSE(Fetch(Release("away"), kAPKLimit).has_value());
  EXPECT_FALSE(Fetch(Release("site"), kAPKLimit).has_value());
  for (const std::string& request : site_.Requests()) {
    EXPECT_NE(request, "release-assets.githubusercontent.com/hop5/5")
        << "the fifth target was asked";
    EXPECT_NE(request, "foreign.example/apk") << "a foreign target was asked";
    EXPECT_NE(request, "zentutv.app/updates/ZentuTV-4.3-lite.apk") << "a website target was asked";
  }
}

TEST_F(FetchTest, CatalogAndWebsiteFilesFollowNoRedirectNotEvenToTheMirror) {
  site_.Put("raw.githubusercontent.com", "/Ostrel21/zentu-tv/main/website/updates/independent.json",
            std::string("{}"));
  site_.Put("objects.githubusercontent.com", "/a", std::string("apk"));
  StartSite({"--redirect", std::string("zentutv.app/updates/independent.json=") + kMirror,
             "--redirect",
             "zentutv.app/updates/ZentuTV-4.3-lite.apk=https://objects.githubusercontent.com/a"});
  EXPECT_FALSE(Fetch(kCatalog, kCatalogLimit).has_value());
  EXPECT_FALSE(Fetch("https://zentutv.app/updates/ZentuTV-4.3-lite.apk", kAPKLimit).has_value());
  EXPECT_EQ(site_.Requests(),
            (std::vector<std::string>{"zentutv.app/updates/independent.json",
                                      "zentutv.app/updates/ZentuTV-4.3-lite.apk"}));
}

TEST_F(FetchTest, BadAnswersGiveNothing) {
  struct Row {
    const char* path;
    std::vector<std::string> fault;
    uint64_t limit;
    bool ok;
  };
  const std::string big(1000, 'x');
  const Row rows[] = {
      {"/updates/fine", {}, kCatalogLimit, true},
      {"/updates/chunked", {"--chunked", "zentutv.app/updates/chunked"}, kCatalogLimit, true},
      {"/updates/404", {"--status", "zentutv.app/updates/404=404"}, kCatalogLimit, false},
      {"/updates/500", {"--status", "zentutv.app/updates/500=500"}, kCatalogLimit, false},
      {"/updates/203", {"--status", "zentutv.app/updates/203=203"}, kCatalogLimit, false},
      {"/updates/zero", {"--length", "zentutv.app/updates/zero=0"}, kCatalogLimit, false},
      {"/updates/over", {"--length", "zentutv.app/updates/over=262145"}, kCatalogLimit, false},
      {"/updates/exact", {}, 1000, true},
      {"/updates/small-limit", {}, 999, false},
      {"/updates/grows", {"--chunked", "zentutv.app/updates/grows"}, 999, false},
      {"/updates/endless", {"--endless", "zentutv.app/updates/endless"}, kCatalogLimit, false},
      {"/updates/truncated",
       {"--truncate", "zentutv.app/updates/truncated=500"},
       kCatalogLimit,
       false},
  };
  std::vector<std::string> faults;
  for (const Row& row : rows) {
    site_.Put("zentutv.app", row.path, big);
    faults.insert(faults.end(), row.fault.begin(), row.fault.end());
  }
  site_.Put("zentutv.app", "/updates/empty", std::string());
  StartSite(faults);
  for (const Row& row : rows) {
    const std::optional<Bytes> body =
        Fetch(std::string("https://zentutv.app") + row.path, row.limit);
    EXPECT_EQ(body.has_value(), row.ok) << row.path;
    if (body) {
      EXPECT_EQ(body->size(), big.size()) << row.path;
    }
  }
  EXPECT_FALSE(Fetch("https://zentutv.app/updates/empty", kCatalogLimit).has_value())
      << "an empty body";
}

TEST_F(FetchTest, AStallEndsAtTheIdleLimit) {
  site_.Put("zentutv.app", "/updates/independent.json", std::string("{}"));
  StartSite({"--stall", "zentutv.app/updates/independent.json=30000"});
  const Clock::time_point start = Clock::now();
  EXPECT_FALSE(Fetch(kCatalog, kCatalogLimit).has_value());
  const milliseconds took = Since(start);
  EXPECT_GE(took, milliseconds(5500)) << "the catalog idle limit is 6 s";
  EXPECT_LE(took, milliseconds(11000)) << "the catalog idle limit is 6 s; the stall lasts 30 s";
}

TEST_F(FetchTest, ADripEndsAtTheWholeTransferLimit) {
  // 100 bytes a second keeps the transfer alive, but 3000 bytes would take 30 s.
  site_.Put("zentutv.app", "/updates/independent.json", std::string(3000, 'x'));
  StartSite({"--rate", "zentutv.app/updates/independent.json=100"});
  const Clock::time_point start = Clock::now();
  EXPECT_FALSE(Fetch(kCatalog, kCatalogLimit).has_value());
  const milliseconds took = Since(start);
  EXPECT_GE(took, milliseconds(11000)) << "the catalog whole-transfer limit is 12 s";
  // 12 s whole limit, and seconds to spare: the drip alone would take 30 s
  EXPECT_LE(took, milliseconds(18000)) << "the whole-transfer limit ends the drip";
}

}  // namespace
}  // namespace zentutv
