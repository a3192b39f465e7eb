// The catalog rules, one mutation of a valid catalog per row.

#include "install/install_catalog.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "install/manifest_integer.h"

namespace zentutv {
namespace {

using nlohmann::json;

// Digests nobody published, so the built-in releases have no say.
const std::string kStandardDigest(64, 'a');
const std::string kGuardDigest(64, 'b');
const std::string kLiteDigest(64, 'c');
constexpr char kPrefix[] = "https://github.com/Ostrel21/zentu-tv/releases/download/";

json ValidCatalog() {
  return {{"schema", 1},
          {"distribution", "independent"},
          {"version", "5.0"},
          {"packages",
           {{"standard", {{"sha256", kStandardDigest}, {"versionCode", 400}, {"minSdk", 21}}},
            {"guard", {{"sha256", kGuardDigest}, {"versionCode", 400}, {"minSdk", 22}}},
            {"lite", {{"sha256", kLiteDigest}, {"versionCode", 200}, {"minSdk", 14}}}}}};
}

std::optional<std::vector<ZentuTVInstallPackage>> Parse(const std::string& text,
                                                        const std::string& label = "官网") {
  return ParseInstallCatalog(Bytes(text.begin(), text.end()), label);
}

std::optional<std::vector<ZentuTVInstallPackage>> Parse(const json& catalog) {
  return Parse(catalog.dump());
}

// The published standard 4.2.1 record, to quote it in a catalog.
const ZentuTVInstallPackage& Published421Standard() {
  for (const ZentuTVInstallPackage& package : PinnedInstallPackages()) {
    if (package.version == "4.2.1" && package.edition == 0) return package;
  }
  static const ZentuTVInstallPackage none;
  return none;
}

json Published421Catalog() {
  const ZentuTVInstallPackage& published = Published421Standard();
  return {{"schema", 1},
          {"distribution", "independent"},
          {"version", "4.2.1"},
          {"packages",
           {{"standard",
             {{"sha256", published.sha256},
              {"versionCode", published.versionCode},
              {"minSdk", published.minimumSDK}}}}}};
}

struct CatalogCase {
  const char* what;
  std::function<void(json&)> change;
  bool accepted;
};

TEST(ParseInstallCatalog, AcceptsOrRejectsTheWholeCatalog) {
  const CatalogCase cases[] = {
      {"unchanged", [](json&) {}, true},
      {"schema 1.0 is the integer 1", [](json& c) { c["schema"] = 1.0; }, true},
      {"schema true is a boolean", [](json& c) { c["schema"] = true; }, false},
      {"schema \"1\" is a string", [](json& c) { c["schema"] = "1"; }, false},
      {"schema 2", [](json& c) { c["schema"] = 2; }, false},
      {"schema missing", [](json& c) { c.erase("schema"); }, false},
      {"distribution other", [](json& c) { c["distribution"] = "store"; }, false},
      {"distribution missing", [](json& c) { c.erase("distribution"); }, false},
      {"version of four groups", [](json& c) { c["version"] = "1.2.3.4"; }, true},
      {"version of 8 digits", [](json& c) { c["version"] = "12345678.0"; }, true},
      {"version of one group", [](json& c) { c["version"] = "5"; }, false},
      {"version of five groups", [](json& c) { c["version"] = "1.2.3.4.5"; }, false},
      {"version group of 9 digits", [](json& c) { c["version"] = "123456789.0"; }, false},
      {"version with a suffix", [](json& c) { c["version"] = "5.0-beta"; }, false},
      {"version with a trailing newline", [](json& c) { c["version"] = "5.0\n"; }, false},
      {"version a number", [](json& c) { c["version"] = 5.0; }, false},
      {"packages an array", [](json& c) { c["packages"] = json::array(); }, false},
      {"packages empty", [](json& c) { c["packages"] = json::object(); }, false},
      {"only unknown editions",
       [](json& c) {
         c["packages"] = {{"tv", c["packages"]["lite"]}};
       },
       false},
      {"standard minSdk 20", [](json& c) { c["packages"]["standard"]["minSdk"] = 20; }, false},
      {"lite minSdk 14", [](json& c) { c["packages"]["lite"]["minSdk"] = 14; }, true},
      {"lite minSdk 13", [](json& c) { c["packages"]["lite"]["minSdk"] = 13; }, false},
      {"guard minSdk 101", [](json& c) { c["packages"]["guard"]["minSdk"] = 101; }, false},
      {"guard minSdk 100", [](json& c) { c["packages"]["guard"]["minSdk"] = 100; }, true},
      {"minSdk missing", [](json& c) { c["packages"]["guard"].erase("minSdk"); }, false},
      {"versionCode 0", [](json& c) { c["packages"]["standard"]["versionCode"] = 0; }, false},
      {"versionCode 2147483647",
       [](json& c) { c["packages"]["standard"]["versionCode"] = 2147483647; }, true},
      {"versionCode 2147483648",
       [](json& c) { c["packages"]["standard"]["versionCode"] = 2147483648LL; }, false},
      {"versionCode 4.5", [](json& c) { c["packages"]["standard"]["versionCode"] = 4.5; }, false},
      {"versionCode 4.0", [](json& c) { c["packages"]["standard"]["versionCode"] = 4.0; }, true},
      {"versionCode true", [](json& c) { c["packages"]["standard"]["versionCode"] = true; }, false},
      {"versionCode 1e300", [](json& c) { c["packages"]["standard"]["versionCode"] = 1e300; },
       false},
      {"versionCode -1", [](json& c) { c["packages"]["standard"]["versionCode"] = -1; }, false},
      {"upper-case digest",
       [](json& c) { c["packages"]["standard"]["sha256"] = std::string(64, 'A'); }, true},
      {"digest of 63 digits",
       [](json& c) { c["packages"]["standard"]["sha256"] = std::string(63, 'a'); }, false},
      {"digest not hex",
       [](json& c) { c["packages"]["standard"]["sha256"] = std::string(63, 'a') + "g"; }, false},
      {"same digest under standard and guard",
       [](json& c) { c["packages"]["guard"]["sha256"] = kStandardDigest; }, false},
      {"same digest in another case",
       [](json& c) { c["packages"]["guard"]["sha256"] = std::string(64, 'A'); }, false},
      {"entry not an object", [](json& c) { c["packages"]["lite"] = "lite"; }, false},
      {"unknown keys ignored",
       [](json& c) {
         c["extra"] = 1;
         c["packages"]["lite"]["notes"] = "x";
       },
       true},
  };
  for (const CatalogCase& row : cases) {
    json catalog = ValidCatalog();
    row.change(catalog);
    EXPECT_EQ(Parse(catalog).has_value(), row.accepted) << row.what << ": " << catalog.dump();
  }
}

TEST(ParseInstallCatalog, RejectsWhatIsNotAJSONObject) {
  for (const char* text : {"", "[]", "1", "\"catalog\"", "null", "{", "{\"schema\":1,}"}) {
    EXPECT_FALSE(Parse(std::string(text)).has_value()) << text;
  }
  EXPECT_FALSE(ParseInstallCatalog(std::nullopt, "官网").has_value());
}

TEST(ParseInstallCatalog, BuildsRecordsInEditionOrderWithTheWebsiteURLFirst) {
  json catalog = ValidCatalog();
  catalog["packages"]["standard"]["sha256"] = std::string(64, 'A');
  catalog["packages"]["lite"]["github"] = std::string(kPrefix) + "v5.0/ZentuTV-5.0-lite.apk";
  const auto records = Parse(catalog.dump(), "GitHub");
  ASSERT_TRUE(records.has_value());
  ASSERT_EQ(records->size(), 3u);
  const ZentuTVInstallPackage& standard = (*records)[0];
  EXPECT_EQ(standard.edition, 0);
  EXPECT_EQ(standard.version, "5.0");
  EXPECT_EQ(standard.versionCode, 400);
  EXPECT_EQ(standard.minimumSDK, 21);
  EXPECT_EQ(standard.sha256, kStandardDigest) << "digests are stored lower-cased";
  EXPECT_EQ(standard.source, "GitHub");
  EXPECT_EQ(standard.downloadURLs,
            std::vector<std::string>{"https://zentutv.app/updates/ZentuTV-5.0-standard.apk"});
  EXPECT_TRUE(standard.architectures.empty());
  EXPECT_EQ((*records)[1].edition, 1);
  EXPECT_EQ((*records)[1].minimumSDK, 22);
  const ZentuTVInstallPackage& lite = (*records)[2];
  EXPECT_EQ(lite.edition, 2);
  EXPECT_EQ(lite.downloadURLs,
            (std::vector<std::string>{"https://zentutv.app/updates/ZentuTV-5.0-lite.apk",
                                      std::string(kPrefix) + "v5.0/ZentuTV-5.0-lite.apk"}));
}

TEST(ParseInstallCatalog, OnlyLiteGivesOneRecord) {
  json catalog = ValidCatalog();
  catalog["packages"].erase("standard");
  catalog["packages"].erase("guard");
  const auto records = Parse(catalog);
  ASSERT_TRUE(records.has_value());
  ASSERT_EQ(records->size(), 1u);
  EXPECT_EQ(records->front().edition, 2);
}

TEST(ParseInstallCatalog, KeepsOnlyAGitHubURLForThisVeryFile) {
  struct Row {
    std::string github;
    bool kept;
  };
  const std::string file = "ZentuTV-5.0-standard.apk";
  const Row rows[] = {
      {std::string(kPrefix) + "v5.0/" + file, true},
      {std::string(kPrefix) + "A-z_0.9/" + file, true},
      {std::string(kPrefix) + std::string(90, 't') + "/" + file, true},
      {std::string(kPrefix) + std::string(91, 't') + "/" + file, false},  // tag too long
      {std::string(kPrefix) + "v5.0/ZentuTV-5.0-lite.apk", false},        // another file
      {std::string(kPrefix) + "v5.0/zentutv-5.0-standard.apk", false},    // case differs
      {std::string(kPrefix) + "../" + file, false},
      {std::string(kPrefix) + "./" + file, false},
      {std::string(kPrefix) + "/" + file, false},            // empty tag
      {std::string(kPrefix) + "v5.0/extra/" + file, false},  // an extra level
      {std::string(kPrefix) + "v5%2E0/" + file, false},      // an escape in the tag
      {std::string(kPrefix) + "v5.0/" + file + "/", false},  // a trailing slash
      {"https://github.com/Other/zentu-tv/releases/download/v5.0/" + file, false},
      {"http://github.com/Ostrel21/zentu-tv/releases/download/v5.0/" + file, false},
  };
  for (const Row& row : rows) {
    json catalog = ValidCatalog();
    catalog["packages"]["standard"]["github"] = row.github;
    const auto records = Parse(catalog);
    ASSERT_TRUE(records.has_value())
        << "a bad github URL is ignored, never an error: " << row.github;
    EXPECT_EQ(records->front().downloadURLs.size(), row.kept ? 2u : 1u) << row.github;
  }
  json catalog = ValidCatalog();
  catalog["packages"]["standard"]["github"] = 5;
  ASSERT_TRUE(Parse(catalog).has_value()) << "a github value that is no string is ignored";
}

TEST(ParseInstallCatalog, APublishedDigestMustKeepItsPublishedIdentity) {
  ASSERT_TRUE(Parse(Published421Catalog()).has_value()) << "the published record itself";
  const CatalogCase cases[] = {
      {"another edition",
       [](json& c) {
         c["packages"]["guard"] = c["packages"]["standard"];
         c["packages"].erase("standard");
       },
       false},
      {"another version string (4.2.1.0 compares equal)", [](json& c) { c["version"] = "4.2.1.0"; },
       false},
      {"another version code", [](json& c) { c["packages"]["standard"]["versionCode"] = 349; },
       false},
      {"another minimum API", [](json& c) { c["packages"]["standard"]["minSdk"] = 22; }, false},
      {"upper-case digest of the same file",
       [](json& c) {
         std::string digest = c["packages"]["standard"]["sha256"];
         for (char& d : digest) d = static_cast<char>(std::toupper(d));
         c["packages"]["standard"]["sha256"] = digest;
       },
       true},
  };
  for (const CatalogCase& row : cases) {
    json catalog = Published421Catalog();
    catalog["packages"]["lite"] = ValidCatalog()["packages"]["lite"];
    row.change(catalog);
    EXPECT_EQ(Parse(catalog).has_value(), row.accepted) << row.what << ": " << catalog.dump();
  }
}

TEST(ManifestInteger, TakesOnlyWholeNumbersInRange) {
  struct Row {
    json value;
    int64_t expected;
  };
  const Row rows[] = {
      {json(4), 4},
      {json(4.0), 4},
      {json(4.5), 0},
      {json(true), 0},
      {json("4"), 0},
      {json(nullptr), 0},
      {json(0), 0},
      {json(101), 0},
      {json(100), 100},
      {json(1e300), 0},
      {json(-1e300), 0},
      {json(100.0000001), 0},
      {json(18446744073709551615ULL), 0},
      {json(json::array({4})), 0},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ManifestInteger(row.value, 1, 100), row.expected) << row.value.dump();
  }
  EXPECT_EQ(ManifestInteger(json(2147483647.0), 1, 2147483647), 2147483647);
  EXPECT_EQ(ManifestInteger(json(2147483648.0), 1, 2147483647), 0);
  EXPECT_EQ(ManifestInteger(json::parse("1e300"), 1, 2147483647), 0);
}

}  // namespace
}  // namespace zentutv
