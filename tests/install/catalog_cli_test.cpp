// zentutv catalog, download and apk against the official hosts served by releasesim.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "install/apk_digest.h"
#include "tests/install/release_site.h"
#include "tests/support/run_process.h"
#include "tests/support/zip_archive.h"

namespace zentutv {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr char kWebsitePath[] = "/updates/independent.json";
constexpr char kMirrorHost[] = "raw.githubusercontent.com";
constexpr char kMirrorPath[] = "/Ostrel21/zentu-tv/main/website/updates/independent.json";
constexpr char kGitHubLite[] =
    "https://github.com/Ostrel21/zentu-tv/releases/download/v5.0/ZentuTV-5.0-lite.apk";
constexpr char kUnavailable[] =
    "暂时无法读取官网或 GitHub 的正式版本。可以重试，或选择手机里的 ZentuTV APK。";
constexpr char kNoMatch[] = "没有取得与官方 SHA-256 匹配的所选版别，请重新检查或选择本地 APK。";

// Every call to Run() comes after site_.Start(), and whatever a test publishes is put in place
// before that.
class CatalogCLI : public testing::Test {
 protected:
  // Network options go after the command's own arguments, to show they may come anywhere.
  ProcessResult Run(std::vector<std::string> args) {
    std::vector<std::string> argv = {ZENTUTV_CLI_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::vector<std::string> network = site_.ResolveOptions();
    argv.insert(argv.end(), network.begin(), network.end());
    return RunProcess(argv, HomeEnvironment(home_.path()), scratch_.path());
  }

  // A lite APK of the test's own, published by the catalogs as version 5.0.
  void PublishLite(bool github_url) {
    // The digest is computed from the bytes of apk_, so a served copy matches only if it is
    // identical. The dereference needs apk_ to be within the size limits.
    json lite = {{"sha256", *InstallAPKSHA256(apk_)}, {"versionCode", 300}, {"minSdk", 14}};
    // Without this field the website is the only source of the file; its URL is not in the catalog
    // but follows from version and edition.
    if (github_url) lite["github"] = kGitHubLite;
    const json catalog = {{"schema", 1},
                          {"distribution", "independent"},
                          {"version", "5.0"},
                          {"packages", {{"lite", lite}}}};
    // Both hosts get the same text, so the merge finds one version and nothing that disagrees.
    site_.Put("zentutv.app", kWebsitePath, catalog.dump());
    site_.Put(kMirrorHost, kMirrorPath, catalog.dump());
  }

  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Reads to the end in binary; a missing file gives an empty string, which no test here
    // expects.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  ReleaseSite site_;
  TempDir home_;
  TempDir scratch_;
  TempDir out_;
  // Built anew for each test, with the manifest and one x86 library that make it an acceptable
  // APK.
  const Bytes apk_ = BuildZip({{"AndroidManifest.xml"}, {"lib/x86/libz.so"}}).bytes;
};

TEST_F(CatalogCLI, CatalogPrintsTheMergedListAsLinesAndJSON) {
  PublishLite(true);
  ASSERT_TRUE(site_.Start());
  const std::string digest = *InstallAPKSHA256(apk_);
  const ProcessResult text = Run({"catalog"});
  EXPECT_EQ(text.exit_status, 0) << text.err;
  // Tab-separated: edition, version, version code, minimum API, source, digest, then the URLs with
  // a space between them. The website's URL comes first although the catalog names only GitHub's.
  EXPECT_EQ(text.out, "lite\t5.0\t300\t14\t官网 / GitHub\t" + digest +
                          "\thttps://zentutv.app/updates/ZentuTV-5.0-lite.apk " + kGitHubLite +
                          "\n");

  const ProcessResult as_json = Run({"catalog", "--json"});
  EXPECT_EQ(as_json.exit_status, 0) << as_json.err;
  const json object = json::parse(as_json.out, nullptr, false);
  ASSERT_TRUE(object.is_object()) << as_json.out;
  EXPECT_TRUE(object["message"].is_null());
  // Two hosts listing the same edition give one package with two URLs, not two packages.
  ASSERT_EQ(object["packages"].size(), 1u);
  EXPECT_EQ(object["packages"][0]["edition"], 2);
  EXPECT_EQ(object["packages"][0]["source"], "官网 / GitHub");
  EXPECT_EQ(object["packages"][0]["downloadURLs"].size(), 2u);
}

TEST_F(CatalogCLI, CatalogWithoutCatalogsPrintsTheMessageAndFails) {
  ASSERT_TRUE(site_.Start());  // nothing published: both 404
  const ProcessResult text = Run({"catalog"});
  EXPECT_EQ(text.exit_status, 1);
  EXPECT_EQ(text.out, std::string(kUnavailable) + "\n");
  const ProcessResult as_json = Run({"catalog", "--json"});
  EXPECT_EQ(as_json.exit_status, 1);
  // Exact equality: on failure the output is still a full JSON object, with null packages beside
  // the message.
  EXPECT_EQ(json::parse(as_json.out, nullptr, false),
            json({{"message", kUnavailable}, {"packages", nullptr}}));
}

TEST_F(CatalogCLI, ABadNetworkOptionIsAUsageError) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"catalog", "--resolve", "zentutv.app"},
        std::vector<std::string>{"download", "lite", "-o", "x.apk", "--cacert", "/nonexistent"},
        std::vector<std::string>{"download", "tv", "-o", "x.apk"},
        std::vector<std::string>{"download", "lite"}}) {
    // Calls RunProcess directly, since Run would append the site's own network options and the
    // site is not started here. The four cases are an incomplete --resolve, a CA file that does
    // not exist, an unknown edition and a missing -o.
    const ProcessResult result = RunProcess(
        [&] {
          std::vector<std::string> argv = {ZENTUTV_CLI_PATH};
          argv.insert(argv.end(), args.begin(), args.end());
          return argv;
        }(),
        HomeEnvironment(home_.path()), scratch_.path());
    EXPECT_EQ(result.exit_status, 2) << args.back() << "\n" << result.err;
    EXPECT_TRUE(result.out.empty()) << result.out;
  }
}

TEST_F(CatalogCLI, DownloadWritesTheVerifiedFile) {
  PublishLite(false);
  site_.Put("zentutv.app", "/updates/ZentuTV-5.0-lite.apk", apk_);
  ASSERT_TRUE(site_.Start());
  const fs::path file = out_.path() / "lite.apk";
  const ProcessResult result = Run({"download", "lite", "-o", file.string()});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(Read(file), std::string(apk_.begin(), apk_.end()));
  // Exact text: one progress line for the catalogs and one for the download, and no second
  // attempt.
  EXPECT_EQ(result.err, "正在读取官网和 GitHub 的正式版本…\n正在从官网下载并校验 ZentuTV…\n");
}

TEST_F(CatalogCLI, DownloadFallsBackToGitHubWhenTheWebsitesFileDiffers) {
  PublishLite(true);
  Bytes tampered = apk_;
  // Flipping the lowest bit of one byte keeps the length, so only the content can tell the copies
  // apart.
  tampered[10] ^= 1;
  site_.Put("zentutv.app", "/updates/ZentuTV-5.0-lite.apk", tampered);
  site_.Put("objects.githubusercontent.com", "/lite", apk_);
  ASSERT_TRUE(site_.Start({"--redirect", std::string(kGitHubLite).substr(8) +
                                             "=https://objects.githubusercontent.com/lite"}));
  const fs::path file = out_.path() / "lite.apk";
  const ProcessResult result = Run({"download", "lite", "-o", file.string()});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(Read(file), std::string(apk_.begin(), apk_.end()));
  EXPECT_NE(result.err.find("正在从 GitHub 下载并校验 ZentuTV…"), std::string::npos) << result.err;
}

TEST_F(CatalogCLI, AFailedDownloadLeavesTheFileAsItWas) {
  PublishLite(false);
  Bytes tampered = apk_;
  tampered[10] ^= 1;
  site_.Put("zentutv.app", "/updates/ZentuTV-5.0-lite.apk", tampered);
  ASSERT_TRUE(site_.Start());
  const fs::path file = out_.path() / "lite.apk";
  // The stream closes here, so the three bytes are written before the download starts.
  std::ofstream(file) << "old";

  const ProcessResult mismatch = Run({"download", "lite", "-o", file.string()});
  EXPECT_EQ(mismatch.exit_status, 1);
  EXPECT_EQ(mismatch.out, std::string(kNoMatch) + "\n");
  // guard is not among the published packages, and the answer is the same message as for a digest
  // that does not match.
  const ProcessResult missing_edition = Run({"download", "guard", "-o", file.string()});
  EXPECT_EQ(missing_edition.exit_status, 1);
  EXPECT_EQ(missing_edition.out, std::string(kNoMatch) + "\n");
  EXPECT_EQ(Read(file), "old");
  // Counts the entries of the folder: lite.apk alone gives 1.
  EXPECT_EQ(std::distance(fs::directory_iterator(out_.path()), fs::directory_iterator()), 1)
      << "no partial or temporary file is left beside it";
}

TEST_F(CatalogCLI, DownloadWithoutCatalogsGivesTheCatalogMessage) {
  ASSERT_TRUE(site_.Start());
  const fs::path file = out_.path() / "lite.apk";
  const ProcessResult result = Run({"download", "lite", "-o", file.string()});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out, std::string(kUnavailable) + "\n");
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(CatalogCLI, APKAsksTheLiveCatalogsUnlessOffline) {
  PublishLite(false);
  ASSERT_TRUE(site_.Start());
  const fs::path file = out_.path() / "picked.apk";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(apk_.data()), static_cast<std::streamsize>(apk_.size()));
  const ProcessResult live = Run({"apk", file.string()});
  EXPECT_EQ(live.exit_status, 0) << live.out << live.err;
  EXPECT_NE(live.out.find("version: 5.0\n"), std::string::npos) << live.out;
  EXPECT_NE(live.out.find("source: 本地 APK\n"), std::string::npos) << live.out;
  // One request per catalog: recognising a local file fetches no package. The count is the
  // baseline for the offline run.
  const size_t asked = site_.Requests().size();
  EXPECT_EQ(asked, 2u) << "both catalogs";

  // Version 5.0 is known only from the served catalogs, so without them the same file goes
  // unrecognised and the status is 1.
  const ProcessResult offline = Run({"apk", file.string(), "--offline"});
  EXPECT_EQ(offline.exit_status, 1);
  EXPECT_EQ(site_.Requests().size(), asked) << "--offline asks nobody";
}

}  // namespace
}  // namespace zentutv
