#include "platform/url_components.h"

#include <gtest/gtest.h>

namespace zentutv {
namespace {

TEST(URLComponents, GivesHostAndPathDecodedAndAsWritten) {
  auto url = ParseURLComponents("http://u%41:p%3A@tv%2Ehome:08790/a%2Fb/%7E?q=1#f");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->scheme, "http");
  EXPECT_EQ(url->user, "uA");
  EXPECT_EQ(url->password, "p:");
  EXPECT_EQ(url->host, "tv.home");
  EXPECT_EQ(url->percent_encoded_host, "tv%2Ehome");
  EXPECT_EQ(url->port, 8790);
  EXPECT_EQ(url->path, "/a/b/~");
  EXPECT_EQ(url->percent_encoded_path, "/a%2Fb/%7E");
}

TEST(URLComponents, TellsAbsentPartsFromEmptyOnes) {
  auto bare = ParseURLComponents("http://10.0.0.7");
  ASSERT_TRUE(bare);
  EXPECT_FALSE(bare->user);
  EXPECT_FALSE(bare->password);
  EXPECT_EQ(bare->host, "10.0.0.7");
  EXPECT_FALSE(bare->port);
  EXPECT_EQ(bare->percent_encoded_path, "");

  auto empty_parts = ParseURLComponents("http://@10.0.0.7:/");
  ASSERT_TRUE(empty_parts);
  EXPECT_EQ(empty_parts->user, "");
  EXPECT_FALSE(empty_parts->password);
  EXPECT_FALSE(empty_parts->port) << "an empty port counts as none";
  EXPECT_EQ(empty_parts->percent_encoded_path, "/");

  auto ipv6 = ParseURLComponents("http://[fe80::1]:8790//x/");
  ASSERT_TRUE(ipv6);
  EXPECT_EQ(ipv6->host, "fe80::1");
  EXPECT_EQ(ipv6->percent_encoded_path, "//x/");
}

TEST(URLComponents, RefusesWhatIsNotRFC3986) {
  for (const char* text :
       {"http://10.0.0.7:8790/a b", "http://10.0.0.7:8790/%zz", "http://10.0.0.7:65536/",
        "http://10.0.0.7:99999999999999999999/", "http://[fe80::1/", "http://10.0.0.7/\\x"}) {
    EXPECT_FALSE(ParseURLComponents(text)) << text;
  }
  EXPECT_EQ(ParseURLComponents("http://10.0.0.7:0000065535/")->port, 65535);
}

TEST(URLComponents, ResolvesOnlyRelativeReferencesAgainstTheBase) {
  constexpr std::string_view kBase = "http://10.0.0.7:8790/key12345/page";
  struct Case {
    const char* reference;
    const char* host;
    const char* path;
  } cases[] = {
      {"api/state", "10.0.0.7", "/key12345/api/state"},
      {"../other/./x", "10.0.0.7", "/other/x"},
      {"/root", "10.0.0.7", "/root"},
      {"//10.0.0.9:8790/k", "10.0.0.9", "/k"},
      {"", "10.0.0.7", "/key12345/page"},
      // Taken as written, dot segments and all.
      {"http://10.0.0.8:8790/a/../b", "10.0.0.8", "/a/../b"},
  };
  for (const Case& c : cases) {
    auto url = ParseURLComponents(c.reference, kBase);
    ASSERT_TRUE(url) << c.reference;
    EXPECT_EQ(url->host, c.host) << c.reference;
    EXPECT_EQ(url->percent_encoded_path, c.path) << c.reference;
  }
  EXPECT_FALSE(ParseURLComponents("api", "relative/base")) << "a base must be absolute";
  EXPECT_FALSE(ParseURLComponents("api")->host) << "without a base a relative stays hostless";
}

}  // namespace
}  // namespace zentutv
