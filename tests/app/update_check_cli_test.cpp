// `zentutv update-check` against zentutv-releasesim, as a user with a fresh home runs it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "tests/app/release_site.h"
#include "tests/support/run_process.h"

namespace zentutv {
namespace {

std::vector<std::string> Environment(const fs::path& home) {
  return HomeEnvironment(home);
}

constexpr char kNotAnswered[] = "暂时无法查询正式版本，可以稍后重试或打开 GitHub 发布页。";
const std::string kDownloadURL =
    "https://github.com/Ostrel21/zentu-tv/releases/download/v1.10/" + IPA("1.10");

class UpdateCheckCommand : public testing::Test {
 protected:
  // Runs `zentutv update-check ARGS` with the site's hosts mapped by options, or by the
  // variables when `by_environment`.
  ProcessResult Run(const ReleaseSite& site, std::vector<std::string> args,
                    bool by_environment = false) {
    std::vector<std::string> argv = {ZENTUTV_CLI_PATH, "update-check"};
    std::vector<std::string> env = Environment(home_.path());
    std::string resolve;
    for (const std::string& entry : site.Resolve()) {
      if (by_environment) {
        resolve += (resolve.empty() ? "" : ",") + entry;
      } else {
        argv.insert(argv.end(), {"--resolve", entry});
      }
    }
    if (by_environment) {
      env.push_back("ZENTUTV_RESOLVE=" + resolve);
      env.push_back("ZENTUTV_CACERT=" + Certificates().ca().string());
    } else {
      argv.insert(argv.end(), {"--cacert", Certificates().ca().string()});
    }
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(argv, env, scratch_.path());
  }

  TempDir home_;
  TempDir scratch_;
};

TEST_F(UpdateCheckCommand, PrintsTheRunningVersionTheStatusAndTheNewerBuildsURL) {
  ReleaseSite site;
  site.Serve(kListKey, ReleaseList());
  ASSERT_TRUE(site.Start({}));

  ProcessResult text = Run(site, {});
  EXPECT_EQ(text.exit_status, 0) << text.err;
  EXPECT_EQ(text.out, std::string("当前 iOS 版本 ") + ZENTUTV_VERSION + "\n可下载 iOS 1.10\n" +
                          kDownloadURL + "\n");
  EXPECT_EQ(text.err, "正在查询 GitHub 发布页…\n");

  ProcessResult json = Run(site, {"--json"}, /*by_environment=*/true);
  EXPECT_EQ(json.exit_status, 0) << json.err;
  EXPECT_EQ(JSON::parse(json.out, nullptr, false), (JSON{{"current", ZENTUTV_VERSION},
                                                         {"answered", true},
                                                         {"best", "1.10"},
                                                         {"url", kDownloadURL},
                                                         {"message", "可下载 iOS 1.10"}}));
}

TEST_F(UpdateCheckCommand, AnAnsweredCheckSucceedsWithoutAnOffer) {
  struct Row {
    const char* what;
    std::string list;
    JSON best;
    const char* message;
  };
  const Row rows[] = {
      {"the running build is the newest", JSON::array({Release("0.1")}).dump(), "0.1",
       "当前已是最新的 iOS 正式版本。"},
      {"no final IPA", JSON::array({Release("9.0", true)}).dump(), nullptr,
       "最近的正式发布中还没有 iOS 安装包。"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ReleaseSite site;
    site.Serve(kListKey, row.list);
    ASSERT_TRUE(site.Start({}));
    ProcessResult json = Run(site, {"--json"});
    EXPECT_EQ(json.exit_status, 0) << json.err;
    EXPECT_EQ(JSON::parse(json.out, nullptr, false), (JSON{{"current", ZENTUTV_VERSION},
                                                           {"answered", true},
                                                           {"best", row.best},
                                                           {"url", nullptr},
                                                           {"message", row.message}}));
    ProcessResult text = Run(site, {});
    EXPECT_EQ(text.out,
              std::string("当前 iOS 版本 ") + ZENTUTV_VERSION + "\n" + row.message + "\n");
  }
}

TEST_F(UpdateCheckCommand, AnUnansweredCheckFailsWithItsText) {
  ReleaseSite site;
  site.Serve(kListKey, ReleaseList());
  ASSERT_TRUE(site.Start({"--status", std::string(kListKey) + "=503"}));
  ProcessResult json = Run(site, {"--json"});
  EXPECT_EQ(json.exit_status, 1);
  EXPECT_EQ(JSON::parse(json.out, nullptr, false), (JSON{{"current", ZENTUTV_VERSION},
                                                         {"answered", false},
                                                         {"best", nullptr},
                                                         {"url", nullptr},
                                                         {"message", kNotAnswered}}));

  // A good list is no answer either without the test CA: it is trusted only when given.
  ReleaseSite good;
  good.Serve(kListKey, ReleaseList());
  ASSERT_TRUE(good.Start({}));
  const ProcessResult trusted = Run(good, {});
  ASSERT_EQ(trusted.exit_status, 0) << "the list is fine when the CA is given: " << trusted.err;
  ProcessResult untrusted =
      RunProcess({ZENTUTV_CLI_PATH, "update-check", "--resolve", good.Resolve().front()},
                 Environment(home_.path()), scratch_.path());
  EXPECT_EQ(untrusted.exit_status, 1);
  EXPECT_EQ(untrusted.out,
            std::string("当前 iOS 版本 ") + ZENTUTV_VERSION + "\n" + kNotAnswered + "\n");
}

TEST_F(UpdateCheckCommand, UsageErrorsExitTwoWithNothingOnStdout) {
  const std::vector<std::vector<std::string>> cases = {
      {"--resolve", "api.github.com"},
      {"--resolve", "api.github.com=localhost:443"},
      {"--cacert", (home_.path() / "missing.pem").string()},
      {"now"},
      {"--jsonn"},
  };
  for (const std::vector<std::string>& args : cases) {
    std::vector<std::string> argv = {ZENTUTV_CLI_PATH, "update-check"};
    argv.insert(argv.end(), args.begin(), args.end());
    ProcessResult result = RunProcess(argv, Environment(home_.path()), scratch_.path());
    EXPECT_EQ(result.exit_status, 2) << args.front();
    EXPECT_EQ(result.out, "") << args.front();
  }
}

}  // namespace
}  // namespace zentutv
