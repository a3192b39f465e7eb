// Which URLs a download may request, which redirects it follows and which answers it reads.

#include "install/fetch_policy.h"

#include <gtest/gtest.h>

#include "install/https_url.h"

namespace zentutv {
namespace {

constexpr char kRelease[] =
    "https://github.com/Ostrel21/zentu-tv/releases/download/v4.3/ZentuTV-4.3-lite.apk";
constexpr char kMirror[] =
    "https://raw.githubusercontent.com/Ostrel21/zentu-tv/main/website/updates/independent.json";
constexpr char kAsset[] = "https://objects.githubusercontent.com/x/y?sig=1";
constexpr char kAsset2[] = "https://release-assets.githubusercontent.com/x/y";

TEST(InstallHTTPSURL, AcceptsPlainHTTPSOnTheDefaultPort) {
  struct Row {
    const char* url;
    bool accepted;
  };
  const Row rows[] = {
      {"https://zentutv.app/updates/a.apk", true},
      {"https://zentutv.app:443/updates/a.apk", true},
      {"https://zentutv.app/updates/a.apk?x=1#", false},
      {"https://zentutv.app/updates/a.apk?anything=goes&at=all", true},
      {"http://zentutv.app/updates/a.apk", false},
      {"HTTPS://zentutv.app/updates/a.apk", false},
      {"https://user@zentutv.app/updates/a.apk", false},
      {"https://user:secret@zentutv.app/updates/a.apk", false},
      {"https://:secret@zentutv.app/updates/a.apk", false},
      {"https://zentutv.app/updates/a.apk#part", false},
      {"https://zentutv.app:8443/updates/a.apk", false},
      {"https://zentutv.app:80/updates/a.apk", false},
      {"https:///updates/a.apk", false},
      {"zentutv.app/updates/a.apk", false},
      {"https://zentutv app/", false},
      {"", false},
  };
  for (const Row& row : rows) EXPECT_EQ(InstallHTTPSURL(row.url), row.accepted) << row.url;
  EXPECT_FALSE(InstallHTTPSURL(std::nullopt));
}

TEST(GitHubAssetHost, KnowsOnlyTheTwoAssetHosts) {
  EXPECT_TRUE(GitHubAssetHost(kAsset));
  EXPECT_TRUE(GitHubAssetHost(kAsset2));
  EXPECT_FALSE(GitHubAssetHost("https://github.com/x"));
  EXPECT_FALSE(GitHubAssetHost("https://evil.objects.githubusercontent.com/x"));
  EXPECT_FALSE(GitHubAssetHost("https://objects.githubusercontent.com.evil/x"));
  EXPECT_FALSE(GitHubAssetHost("not a url"));
}

TEST(FetchAllowed, OnlyTheUpdateFolderTheMirrorAndReleaseDownloads) {
  struct Row {
    std::string url;
    bool allowed;
  };
  const Row rows[] = {
      {"https://zentutv.app/updates/independent.json", true},
      {"https://zentutv.app/updates/ZentuTV-4.3-lite.apk", true},
      {"https://zentutv.app/updates", false},
      {"https://zentutv.app/updatesX/a.apk", false},
      {"https://zentutv.app/other/a.apk", false},
      {"https://zentutv.app:8443/updates/a.apk", false},
      {"https://github.com/updates/a.apk", false},
      {kMirror, true},
      {std::string(kMirror) + "?x", false},
      {std::string(kMirror) + "/", false},
      {std::string(kMirror) + "#", false},
      {"https://raw.githubusercontent.com/Ostrel21/zentu-tv/main/website/updates/other.json",
       false},
      {kRelease, true},
      {"https://github.com/Ostrel21/zentu-tv/releases/download/v4.3/ZentuTV-4.3-lite.apk#x", false},
      {"http://github.com/Ostrel21/zentu-tv/releases/download/v4.3/a.apk", false},
      {"https://github.com/Ostrel21/zentu-tv/releases/tag/v4.3", false},
      {kAsset, false},  // asset hosts only as redirect targets
  };
  for (const Row& row : rows) EXPECT_EQ(FetchAllowed(row.url), row.allowed) << row.url;
  EXPECT_TRUE(ReleaseAssetURL(kRelease));
  EXPECT_FALSE(ReleaseAssetURL(kMirror));
}

TEST(RedirectAllowed, UpToFourHopsToAssetHostsOnReleaseDownloads) {
  for (uint64_t done = 0; done < 4; ++done) {
    EXPECT_TRUE(RedirectAllowed(true, done, kAsset)) << done;
  }
  EXPECT_FALSE(RedirectAllowed(true, 4, kAsset)) << "a fifth hop";
  EXPECT_FALSE(RedirectAllowed(false, 0, kAsset)) << "catalogs follow no redirect";
  EXPECT_FALSE(RedirectAllowed(false, 0, kMirror)) << "not even to the mirror";
  EXPECT_FALSE(RedirectAllowed(true, 0, "https://zentutv.app/updates/a.apk"));
  EXPECT_FALSE(RedirectAllowed(true, 0, "http://objects.githubusercontent.com/x"));
  EXPECT_FALSE(RedirectAllowed(true, 0, "https://objects.githubusercontent.com:8443/x"));
}

TEST(ResponseUsable, Status200FromAnAllowedHostWithALengthThatFits) {
  const char* website = "https://zentutv.app/updates/independent.json";
  EXPECT_TRUE(ResponseUsable(false, 200, website, 10, 10));
  EXPECT_TRUE(ResponseUsable(false, 200, website, -1, 10)) << "an unknown length is accepted";
  EXPECT_FALSE(ResponseUsable(false, 200, website, 11, 10));
  EXPECT_FALSE(ResponseUsable(false, 200, website, 0, 10));
  EXPECT_FALSE(ResponseUsable(false, 200, website, -2, 10));
  EXPECT_FALSE(ResponseUsable(false, 206, website, 5, 10));
  EXPECT_FALSE(ResponseUsable(false, 302, website, 5, 10));
  EXPECT_TRUE(ResponseUsable(false, 200, kMirror, 5, 10));
  EXPECT_FALSE(ResponseUsable(false, 200, kAsset, 5, 10)) << "assets only for release downloads";
  EXPECT_TRUE(ResponseUsable(true, 200, kAsset, 5, 10));
  EXPECT_TRUE(ResponseUsable(true, 200, kRelease, 5, 10));
  EXPECT_FALSE(ResponseUsable(true, 200, "https://example.com/x", 5, 10));
}

}  // namespace
}  // namespace zentutv
