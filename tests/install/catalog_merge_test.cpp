// How the website's list and the mirror's combine.

#include "install/catalog_merge.h"

#include <gtest/gtest.h>

namespace zentutv {
namespace {

constexpr char kUnavailable[] =
    "暂时无法读取官网或 GitHub 的正式版本。可以重试，或选择手机里的 ZentuTV APK。";
constexpr char kInconsistent[] = "官网和 GitHub 的同版安装包信息不一致，请稍后重新检查。";

using List = std::vector<ZentuTVInstallPackage>;

// Derives version code, minimum API and digest from the edition alone, so two records of one
// edition agree on these unless a test changes one. Edition 2 gets 402, 14 and 64 times 'c';
// edition 0 gets 400, 21 and 64 times 'a'.
ZentuTVInstallPackage Record(int64_t edition, const std::string& version, const char* source,
                             std::vector<std::string> urls) {
  ZentuTVInstallPackage record;
  record.edition = edition;
  record.version = version;
  record.versionCode = 400 + edition;
  record.minimumSDK = edition == 2 ? 14 : 21;
  record.sha256 = std::string(64, static_cast<char>('a' + edition));
  record.source = source;
  record.downloadURLs = std::move(urls);
  return record;
}

ZentuTVInstallPackage Website(int64_t edition, const std::string& version = "4.3") {
  return Record(edition, version, "官网", {"https://zentutv.app/updates/" + version});
}

// Repeats the website's URL ahead of its own, so a merge has a duplicate to drop.
ZentuTVInstallPackage Mirror(int64_t edition, const std::string& version = "4.3") {
  return Record(edition, version, "GitHub",
                {"https://zentutv.app/updates/" + version, "https://github.com/r/" + version});
}

TEST(CompareReleaseVersions, ComparesGroupsAsNumbers) {
  // Groups missing at the end count as zero, so 4.2 equals 4.2.0. As text 4.10 would sort before
  // 4.9; as numbers 10 is above 9.
  EXPECT_EQ(CompareReleaseVersions("4.2", "4.2.0"), 0);
  EXPECT_EQ(CompareReleaseVersions("4.2.0.0", "4.2"), 0);
  EXPECT_GT(CompareReleaseVersions("4.10", "4.9"), 0);
  EXPECT_LT(CompareReleaseVersions("4.2", "4.2.1"), 0);
  EXPECT_GT(CompareReleaseVersions("10.0", "9.99"), 0);
  EXPECT_EQ(CompareReleaseVersions("04.2", "4.2"), 0);
  // The first group decides: 99999999 beats 99999998 whatever follows.
  EXPECT_GT(CompareReleaseVersions("99999999.0", "99999998.99999999"), 0);
}

TEST(MergeInstallCatalogs, NeitherListGivesTheUnavailableMessage) {
  const MergedCatalog merged = MergeInstallCatalogs(std::nullopt, std::nullopt);
  EXPECT_FALSE(merged.packages.has_value());
  EXPECT_EQ(merged.message, kUnavailable);
}

TEST(MergeInstallCatalogs, OneListAloneIsUsedUnchanged) {
  const MergedCatalog website_only = MergeInstallCatalogs(List{Website(0)}, std::nullopt);
  ASSERT_TRUE(website_only.packages.has_value());
  // The source stays as given; the joined name appears only when both lists supply the record.
  EXPECT_EQ(website_only.packages->front().source, "官网");
  EXPECT_FALSE(website_only.message.has_value());

  const MergedCatalog mirror_only = MergeInstallCatalogs(std::nullopt, List{Mirror(2)});
  ASSERT_TRUE(mirror_only.packages.has_value());
  EXPECT_EQ(mirror_only.packages->front().source, "GitHub");
  EXPECT_EQ(mirror_only.packages->front().downloadURLs.size(), 2u);
}

TEST(MergeInstallCatalogs, TheNewerVersionWinsUnchanged) {
  // The mirror also lists edition 2, but only at 4.2. The newer list replaces the older one
  // entirely, so that edition is dropped and one package is left.
  const MergedCatalog newer_website =
      MergeInstallCatalogs(List{Website(0, "4.2.1")}, List{Mirror(0, "4.2"), Mirror(2, "4.2")});
  ASSERT_TRUE(newer_website.packages.has_value());
  ASSERT_EQ(newer_website.packages->size(), 1u);
  EXPECT_EQ(newer_website.packages->front().version, "4.2.1");
  EXPECT_EQ(newer_website.packages->front().source, "官网");

  // The other direction, with versions that a text comparison would order wrongly.
  const MergedCatalog newer_mirror =
      MergeInstallCatalogs(List{Website(0, "4.9")}, List{Mirror(0, "4.10")});
  ASSERT_TRUE(newer_mirror.packages.has_value());
  EXPECT_EQ(newer_mirror.packages->front().version, "4.10");
  EXPECT_EQ(newer_mirror.packages->front().source, "GitHub");
}

TEST(MergeInstallCatalogs, SameVersionAddsTheMirrorsURLsAndEditions) {
  // Edition 0 is in both lists and is joined; edition 2 is only in the mirror's and follows with
  // its own source.
  const MergedCatalog merged = MergeInstallCatalogs(List{Website(0)}, List{Mirror(0), Mirror(2)});
  ASSERT_TRUE(merged.packages.has_value());
  ASSERT_EQ(merged.packages->size(), 2u);
  const ZentuTVInstallPackage& standard = (*merged.packages)[0];
  EXPECT_EQ(standard.source, "官网 / GitHub");
  EXPECT_EQ(standard.downloadURLs, (std::vector<std::string>{"https://zentutv.app/updates/4.3",
                                                             "https://github.com/r/4.3"}))
      << "the website URL the mirror repeats is not added twice";
  const ZentuTVInstallPackage& lite = (*merged.packages)[1];
  EXPECT_EQ(lite.edition, 2);
  EXPECT_EQ(lite.source, "GitHub");
  EXPECT_FALSE(merged.message.has_value());
}

TEST(MergeInstallCatalogs, SameVersionThatDisagreesGivesTheInconsistencyMessage) {
  struct Row {
    const char* what;
    std::function<void(ZentuTVInstallPackage&)> change;
  };
  // Against Website(1) these give 402 for 401, 'f' for 'b', 23 for 21, and 4.3.0 for 4.3. The last
  // pair is equal by CompareReleaseVersions, so neither list counts as newer, yet the text must
  // match as well.
  const Row rows[] = {
      {"version code", [](ZentuTVInstallPackage& r) { r.versionCode += 1; }},
      {"digest", [](ZentuTVInstallPackage& r) { r.sha256 = std::string(64, 'f'); }},
      {"minimum API", [](ZentuTVInstallPackage& r) { r.minimumSDK = 23; }},
      {"4.2.0 against 4.2: equal in number, not in text",
       [](ZentuTVInstallPackage& r) { r.version = "4.3.0"; }},
  };
  for (const Row& row : rows) {
    // Edition 0 agrees in both lists; a single disagreement in edition 1 still refuses the whole
    // merge, so no partial list comes out.
    ZentuTVInstallPackage github = Mirror(1);
    row.change(github);
    const MergedCatalog merged =
        MergeInstallCatalogs(List{Website(0), Website(1)}, List{Mirror(0), github});
    EXPECT_FALSE(merged.packages.has_value()) << row.what;
    EXPECT_EQ(merged.message, kInconsistent) << row.what;
  }
}

}  // namespace
}  // namespace zentutv
