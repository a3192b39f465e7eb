// `zentutv releases` as a user runs it, checked against the list the program compiled in.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "install/install_package.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace zentutv {
namespace {

ProcessResult RunReleases(const TempDir& home, std::vector<std::string> args) {
  std::vector<std::string> argv = {ZENTUTV_CLI_PATH, "releases"};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProcess(argv, HomeEnvironment(home.path()), home.path());
}

TEST(ReleasesCommand, OneLinePerRecordWithTitleCodesAndDigest) {
  TempDir home;
  const ProcessResult result = RunReleases(home, {});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const char* kTitles[] = {"标准版", "守护版", "轻量版"};
  std::istringstream lines(result.out);
  std::string line;
  size_t i = 0;
  for (; std::getline(lines, line); ++i) {
    ASSERT_LT(i, PinnedInstallPackages().size()) << "extra line " << line;
    const ZentuTVInstallPackage& p = PinnedInstallPackages()[i];
    EXPECT_EQ(line, p.version + "\t" + kTitles[p.edition] + "\t" + std::to_string(p.versionCode) +
                        "\t" + std::to_string(p.minimumSDK) + "\t" + p.sha256);
  }
  EXPECT_EQ(i, 21u);
}

TEST(ReleasesCommand, JSONHoldsTheRecordsInListOrderWithoutBytes) {
  TempDir home;
  const ProcessResult result = RunReleases(home, {"--json"});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const nlohmann::json json = nlohmann::json::parse(result.out, nullptr, false);
  ASSERT_FALSE(json.is_discarded()) << result.out;
  ASSERT_TRUE(json.is_object());
  EXPECT_EQ(json.size(), 1u) << "only releases";
  const nlohmann::json& releases = json["releases"];
  ASSERT_TRUE(releases.is_array());
  ASSERT_EQ(releases.size(), PinnedInstallPackages().size());
  const std::set<std::string> kKeys = {"edition",       "version", "versionCode", "minimumSDK",
                                       "architectures", "source",  "sha256",      "downloadURLs"};
  for (size_t i = 0; i < releases.size(); ++i) {
    const nlohmann::json& r = releases[i];
    const ZentuTVInstallPackage& p = PinnedInstallPackages()[i];
    std::set<std::string> keys;
    for (const auto& [key, value] : r.items()) keys.insert(key);
    EXPECT_EQ(keys, kKeys);
    EXPECT_TRUE(r["edition"].is_number_integer());
    EXPECT_EQ(r["edition"], p.edition);
    EXPECT_EQ(r["version"], p.version);
    EXPECT_EQ(r["versionCode"], p.versionCode);
    EXPECT_EQ(r["minimumSDK"], p.minimumSDK);
    EXPECT_EQ(r["source"], "已发布版本");
    EXPECT_EQ(r["sha256"], p.sha256);
    EXPECT_EQ(r["architectures"], nlohmann::json::array());
    EXPECT_EQ(r["downloadURLs"], nlohmann::json::array());
  }
}

TEST(ReleasesCommand, UnknownArgumentsAreUsageErrors) {
  TempDir home;
  for (const char* bad : {"extra", "--jsn"}) {
    const ProcessResult result = RunReleases(home, {bad});
    EXPECT_EQ(result.exit_status, 2) << bad;
    EXPECT_EQ(result.out, "") << bad;
  }
}

}  // namespace
}  // namespace zentutv
