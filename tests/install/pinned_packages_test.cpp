#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "install/install_package.h"

namespace zentutv {
namespace {

struct Release {
  const char* version;
  int64_t code;
  int64_t lite_code;
};

// The published releases in list order.
constexpr Release kReleases[] = {{"3.1", 193, 49},   {"3.1.1", 195, 51}, {"3.1.2", 197, 52},
                                 {"4.0", 315, 160},  {"4.1", 317, 162},  {"4.2", 346, 188},
                                 {"4.2.1", 348, 190}};

TEST(PinnedInstallPackages, ExpandsEachReleaseIntoStandardGuardLiteInOrder) {
  const std::vector<ZentuTVInstallPackage>& packages = PinnedInstallPackages();
  ASSERT_EQ(packages.size(), 21u);
  for (size_t i = 0; i < packages.size(); ++i) {
    const ZentuTVInstallPackage& package = packages[i];
    const Release& release = kReleases[i / 3];
    const int64_t edition = static_cast<int64_t>(i % 3);
    SCOPED_TRACE("record " + std::to_string(i));
    EXPECT_EQ(package.edition, edition);
    EXPECT_EQ(package.version, release.version);
    EXPECT_EQ(package.versionCode, edition == 2 ? release.lite_code : release.code);
    EXPECT_EQ(package.minimumSDK, edition == 2 ? 14 : 21);
    EXPECT_EQ(package.source, "已发布版本");
    EXPECT_TRUE(package.architectures.empty()) << "a built-in record knows no ABIs";
    EXPECT_TRUE(package.downloadURLs.empty()) << "built-in records are never downloaded";
    EXPECT_FALSE(package.localBytes);
    EXPECT_EQ(package.sha256.size(), 64u);
  }
}

TEST(PinnedInstallPackages, TheRecordsPeopleAskAbout) {
  const std::vector<ZentuTVInstallPackage>& packages = PinnedInstallPackages();
  ASSERT_EQ(packages.size(), 21u);
  EXPECT_EQ(packages.front().version, "3.1");
  EXPECT_EQ(packages.front().edition, 0);
  EXPECT_EQ(packages.back().version, "4.2.1");
  EXPECT_EQ(packages.back().edition, 2);
  const ZentuTVInstallPackage& first_lite = packages[2];
  EXPECT_EQ(first_lite.edition, 2);
  EXPECT_EQ(first_lite.versionCode, 49);
  EXPECT_EQ(first_lite.minimumSDK, 14);
  const ZentuTVInstallPackage& last_guard = packages[19];
  EXPECT_EQ(last_guard.edition, 1);
  EXPECT_EQ(last_guard.version, "4.2.1");
  EXPECT_EQ(last_guard.versionCode, 348);
  EXPECT_EQ(last_guard.minimumSDK, 21);
}

TEST(PinnedInstallPackages, DigestsAreLowerCaseHexAndDistinct) {
  std::set<std::string> seen;
  for (const ZentuTVInstallPackage& package : PinnedInstallPackages()) {
    EXPECT_EQ(package.sha256.find_first_not_of("0123456789abcdef"), std::string::npos)
        << package.sha256;
    EXPECT_TRUE(seen.insert(package.sha256).second) << "repeated " << package.sha256;
  }
}

// Each test runs in its own process, so these threads really race to the first use.
TEST(PinnedInstallPackages, ThreadsAskingAtOnceGetOneList) {
  constexpr int kThreads = 8;
  std::vector<const std::vector<ZentuTVInstallPackage>*> seen(kThreads, nullptr);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&seen, i] { seen[i] = &PinnedInstallPackages(); });
  }
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(seen[i], seen[0]) << "thread " << i << " got another list";
    EXPECT_EQ(seen[i]->size(), 21u);
  }
  EXPECT_EQ(seen[0], &PinnedInstallPackages());
}

TEST(InstallEditions, PackagesKeysAndLowestAPIByCode) {
  const std::vector<InstallEdition>& editions = InstallEditions();
  ASSERT_EQ(editions.size(), 3u);
  const struct {
    const char* key;
    const char* package;
    int64_t lowest;
  } kWant[] = {{"standard", "app.zentutv.launcher", 21},
               {"guard", "app.zentutv.launcher", 21},
               {"lite", "app.zentutv.launcher.lite", 14}};
  for (size_t i = 0; i < editions.size(); ++i) {
    EXPECT_EQ(editions[i].edition, static_cast<int64_t>(i));
    EXPECT_EQ(editions[i].catalogKey, kWant[i].key);
    EXPECT_EQ(editions[i].package, kWant[i].package);
    EXPECT_EQ(editions[i].lowestMinimumSDK, kWant[i].lowest);
  }
}

ZentuTVInstallPackage Record(int64_t edition, std::string version, std::string sha256) {
  ZentuTVInstallPackage package;
  package.edition = edition;
  package.version = std::move(version);
  package.sha256 = std::move(sha256);
  return package;
}

TEST(FindInstallDigest, ExactCaseSensitiveMatchFirstInListOrder) {
  const std::string pinned = PinnedInstallPackages()[7].sha256;
  std::string upper = pinned;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string shared(64, 'a');
  const std::vector<ZentuTVInstallPackage> twice = {Record(0, "1.0", std::string(64, 'b')),
                                                    Record(1, "first", shared),
                                                    Record(2, "second", shared)};
  const std::vector<ZentuTVInstallPackage> none;
  const struct {
    const char* name;
    std::optional<std::string> digest;
    const std::vector<ZentuTVInstallPackage>& list;
    std::optional<std::string> version;  // of the record found, none when nothing is
  } kCases[] = {
      {"a built-in digest", pinned, PinnedInstallPackages(), PinnedInstallPackages()[7].version},
      {"its upper-case form", upper, PinnedInstallPackages(), std::nullopt},
      {"no digest", std::nullopt, PinnedInstallPackages(), std::nullopt},
      {"an empty digest", std::string(), PinnedInstallPackages(), std::nullopt},
      {"an empty list", pinned, none, std::nullopt},
      {"a prefix of a digest", pinned.substr(0, 63), PinnedInstallPackages(), std::nullopt},
      {"a digest two records carry", shared, twice, "first"},
  };
  for (const auto& c : kCases) {
    const std::optional<ZentuTVInstallPackage> found = FindInstallDigest(c.digest, c.list);
    EXPECT_EQ(found.has_value(), c.version.has_value()) << c.name;
    if (found && c.version) {
      EXPECT_EQ(found->version, *c.version) << c.name;
    }
  }
  const auto found = FindInstallDigest(pinned, PinnedInstallPackages());
  ASSERT_TRUE(found);
  EXPECT_EQ(found->edition, PinnedInstallPackages()[7].edition);
  EXPECT_EQ(found->sha256, pinned);
}

}  // namespace
}  // namespace zentutv
