#include "app/update/release_choice.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/update/ios_version.h"
#include "app/update/update_outcome.h"

namespace zentutv {
namespace {

using JSON = nlohmann::json;

constexpr char kDownload[] = "https://github.com/Ostrel21/zentu-tv/releases/download/";

JSON Asset(const std::string& name, const std::string& url) {
  return {{"name", name}, {"browser_download_url", url}, {"size", 1}};
}

// An asset named `name` at the usual place under tag v1.
JSON Asset(const std::string& name) {
  return Asset(name, kDownload + std::string("v1/") + name);
}

JSON Release(JSON assets, JSON draft = false, JSON prerelease = false) {
  return {{"tag_name", "v1"}, {"draft", draft}, {"prerelease", prerelease}, {"assets", assets}};
}

TEST(IOSVersion, TwoPartVersionsGainAZero) {
  EXPECT_EQ(ComparableIOSVersion("1.4"), "1.4.0");
  EXPECT_EQ(ComparableIOSVersion("1.4.0"), "1.4.0");
  EXPECT_EQ(ComparableIOSVersion("1"), "1");
  EXPECT_EQ(ComparableIOSVersion(""), "");
  EXPECT_EQ(ComparableIOSVersion("1.2.3.4"), "1.2.3.4");
}

TEST(IOSVersion, NumericComparisonTakesDigitRunsByValue) {
  struct Row {
    const char* a;
    const char* b;
    int order;
  };
  const Row rows[] = {
      {"1.10.0", "1.9.0", 1},
      {"1.4.0", "1.4.0", 0},
      {"1.4.2", "1.10.0", -1},
      {"1.04.0", "1.4.0", 0},  // leading zeros do not change a value
      {"2.0.0", "10.0.0", -1},
      {"1.0.0", "1.0", 1},  // the longer text wins once the shorter runs out
      {"", "0.0.0", -1},
      {"999999.999999.999999", "999999.999999.999998", 1},
      {"1.0.00000000000000000000001", "1.0.2", -1},  // a run longer than any integer type
      {"a", "B", 1},                                 // other bytes compare as bytes
  };
  for (const Row& row : rows) {
    EXPECT_EQ(CompareNumericText(row.a, row.b), row.order) << row.a << " vs " << row.b;
    EXPECT_EQ(CompareNumericText(row.b, row.a), -row.order) << row.b << " vs " << row.a;
  }
  EXPECT_FALSE(IsNewerIOSVersion("1.4.0", "1.4"));
  EXPECT_FALSE(IsNewerIOSVersion("1.4", "1.4.0"));
  EXPECT_TRUE(IsNewerIOSVersion("1.10", "1.4.2"));
  EXPECT_TRUE(IsNewerIOSVersion("1.0", ""));
}

TEST(ReleaseChoice, OnlyAJSONArrayCountsAsAnAnswer) {
  const char* unanswered[] = {"", "{}", "null", "\"[]\"", "[", "[1,]", "[] []", "[\"\xff\"]", "1"};
  for (const char* body : unanswered) {
    EXPECT_FALSE(ChooseReleaseAsset(body).answered) << body;
  }
  ReleaseChoice empty = ChooseReleaseAsset(" [ ] ");
  EXPECT_TRUE(empty.answered);
  EXPECT_FALSE(empty.best);
}

// Each asset alone in a final release: is it offered?
TEST(ReleaseChoice, AssetRules) {
  const std::string name = "ZentuTV-Mobile-Assistant-iOS-1.5.ipa";
  struct Row {
    const char* what;
    JSON asset;
    bool offered;
  };
  const Row rows[] = {
      {"the plain form", Asset(name), true},
      {"three groups, unsigned", Asset("ZentuTV-Mobile-Assistant-iOS-1.5.2-unsigned.ipa"), true},
      {"another letter case, named so in the URL", Asset("zentutv-mobile-assistant-IOS-1.5.IPA"),
       true},
      {"another letter case than the URL's last part",
       Asset("zentutv-mobile-assistant-ios-1.5.ipa", kDownload + std::string("v1/") + name), false},
      {"one group", Asset("ZentuTV-Mobile-Assistant-iOS-1.ipa"), false},
      {"four groups", Asset("ZentuTV-Mobile-Assistant-iOS-1.2.3.4.ipa"), false},
      {"seven digits", Asset("ZentuTV-Mobile-Assistant-iOS-1234567.0.ipa"), false},
      {"other suffix", Asset("ZentuTV-Mobile-Assistant-iOS-1.5-signed.ipa"), false},
      {"text after the name", Asset("ZentuTV-Mobile-Assistant-iOS-1.5.ipa.zip"), false},
      {"a line break at the end", Asset(name + "\n"), false},
      {"the Android package", Asset("ZentuTV-Mobile-Assistant-Android-1.5.ipa"), false},
      {"name not a string", {{"name", 1}, {"browser_download_url", kDownload + name}}, false},
      {"URL missing", {{"name", name}}, false},
      {"not an object", JSON::array({name, kDownload + std::string("v1/") + name}), false},
      {"query", Asset(name, kDownload + std::string("v1/") + name + "?x=1"), false},
      {"empty query", Asset(name, kDownload + std::string("v1/") + name + "?"), false},
      {"fragment", Asset(name, kDownload + std::string("v1/") + name + "#a"), false},
      {"port", Asset(name, "https://github.com:443/Ostrel21/zentu-tv/releases/download/v1/" + name),
       false},
      {"user", Asset(name, "https://u@github.com/Ostrel21/zentu-tv/releases/download/v1/" + name),
       false},
      {"http", Asset(name, "http://github.com/Ostrel21/zentu-tv/releases/download/v1/" + name),
       false},
      {"other host",
       Asset(name, "https://evil.example/Ostrel21/zentu-tv/releases/download/v1/" + name), false},
      {"other repository",
       Asset(name, "https://github.com/Other/zentu-tv/releases/download/v1/" + name), false},
      {"outside the downloads", Asset(name, "https://github.com/Ostrel21/zentu-tv/" + name), false},
      {"no tag", Asset(name, kDownload + name), false},
      {"empty tag", Asset(name, kDownload + std::string("/") + name), false},
      {"dot tag", Asset(name, kDownload + std::string("../") + name), false},
      {"hidden tag", Asset(name, kDownload + std::string(".v1/") + name), false},
      {"one part more", Asset(name, kDownload + std::string("v1/x/") + name), false},
      {"not a URL", Asset(name, "https://github.com/ bad/" + name), false},
  };
  for (const Row& row : rows) {
    const JSON list = JSON::array({Release(JSON::array({row.asset}))});
    ReleaseChoice choice = ChooseReleaseAsset(list.dump());
    EXPECT_TRUE(choice.answered) << row.what;
    EXPECT_EQ(choice.best.has_value(), row.offered) << row.what;
  }
}

TEST(ReleaseChoice, ReleaseRules) {
  const JSON newest = JSON::array({Asset("ZentuTV-Mobile-Assistant-iOS-9.0.ipa")});
  struct Row {
    const char* what;
    JSON release;
  };
  const Row skipped[] = {
      {"prerelease", Release(newest, false, true)},
      {"draft", Release(newest, true, false)},
      {"prerelease missing", {{"draft", false}, {"assets", newest}}},
      {"draft missing", {{"prerelease", false}, {"assets", newest}}},
      {"draft 0, not false", Release(newest, 0, false)},
      {"prerelease null", Release(newest, false, nullptr)},
      {"prerelease \"false\"", Release(newest, false, "false")},
      {"assets an object", Release({{"a", newest[0]}})},
      {"assets missing", {{"draft", false}, {"prerelease", false}}},
  };
  const JSON final_release = Release(JSON::array({Asset("ZentuTV-Mobile-Assistant-iOS-1.0.ipa")}));
  for (const Row& row : skipped) {
    const JSON list = JSON::array({row.release, "not a release", 7, final_release});
    ReleaseChoice choice = ChooseReleaseAsset(list.dump());
    ASSERT_TRUE(choice.best) << row.what;
    EXPECT_EQ(choice.best->version, "1.0") << row.what << " should be skipped";
  }
}

TEST(ReleaseChoice, TheFirstOfEqualVersionsStaysAndOnlyNewerReplacesIt) {
  const std::string first = "ZentuTV-Mobile-Assistant-iOS-1.4.ipa";
  const std::string equal = "ZentuTV-Mobile-Assistant-iOS-1.4.0-unsigned.ipa";
  const JSON list = JSON::array({
      Release(JSON::array({Asset("ZentuTV-Mobile-Assistant-iOS-1.3.9.ipa"), Asset(first)})),
      Release(JSON::array({Asset(equal), Asset("ZentuTV-Mobile-Assistant-iOS-1.2.ipa")})),
  });
  ReleaseChoice choice = ChooseReleaseAsset(list.dump());
  ASSERT_TRUE(choice.best);
  EXPECT_EQ(choice.best->version, "1.4");
  EXPECT_EQ(choice.best->url, kDownload + std::string("v1/") + first);

  const JSON later =
      JSON::array({Release(JSON::array({Asset(first)})),
                   Release(JSON::array({Asset("ZentuTV-Mobile-Assistant-iOS-1.10.ipa")}))});
  choice = ChooseReleaseAsset(later.dump());
  ASSERT_TRUE(choice.best);
  EXPECT_EQ(choice.best->version, "1.10") << "1.10 is newer than 1.4, though not as text";
}

TEST(UpdateOutcome, FourTexts) {
  const ReleaseAsset asset{"1.10", "https://github.com/x"};
  struct Row {
    const char* what;
    ReleaseChoice choice;
    const char* running;
    const char* message;
    bool offered;
  };
  const Row rows[] = {
      {"not answered",
       {false, std::nullopt},
       "1.0",
       "暂时无法查询正式版本，可以稍后重试或打开 GitHub 发布页。",
       false},
      {"no IPA", {true, std::nullopt}, "1.0", "最近的正式发布中还没有 iOS 安装包。", false},
      {"newer", {true, asset}, "1.4.2", "可下载 iOS 1.10", true},
      {"same after the added zero",
       {true, ReleaseAsset{"1.4.0", "u"}},
       "1.4",
       "当前已是最新的 iOS 正式版本。",
       false},
      {"older", {true, asset}, "2.0", "当前已是最新的 iOS 正式版本。", false},
      {"no running version", {true, asset}, "", "可下载 iOS 1.10", true},
  };
  for (const Row& row : rows) {
    AssistantUpdateResult result = UpdateCheckOutcome(row.choice, row.running);
    EXPECT_EQ(result.answered, row.choice.answered) << row.what;
    EXPECT_EQ(result.message, row.message) << row.what;
    EXPECT_EQ(result.url.has_value(), row.offered) << row.what;
    if (row.choice.best) {
      EXPECT_EQ(result.best, row.choice.best->version) << row.what;
    } else {
      EXPECT_FALSE(result.best) << row.what;
    }
    if (row.offered) {
      EXPECT_EQ(result.url, row.choice.best->url) << row.what;
    }
  }
}

}  // namespace
}  // namespace zentutv
