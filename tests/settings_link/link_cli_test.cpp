// Runs the built `zentutv` binary with its home in a temporary folder and the file keychain.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace zentutv {
namespace {

constexpr char kInvalidLink[] =
    "这个链接无法打开电视设置。请复制 ZentuTV 电视页面显示的完整链接。\n";

struct Step {
  std::vector<std::string> args;
  std::string out;
  int exit_status;
};

class LinkCli : public ::testing::Test {
 protected:
  ProcessResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {ZENTUTV_CLI_PATH, "link"});
    std::vector<std::string> env = HomeEnvironment(home_.path());
    env.push_back("ZENTUTV_KEYCHAIN=files");
    return RunProcess(std::move(args), std::move(env), home_.path());
  }

  // Runs each command in turn, all against the same home.
  void ExpectSteps(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      SCOPED_TRACE(testing::PrintToString(step.args));
      ProcessResult result = Run(step.args);
      EXPECT_EQ(result.exit_status, step.exit_status);
      EXPECT_EQ(result.out, step.out);
    }
  }

  TempDir home_;
};

TEST_F(LinkCli, ParsesAndComparesLinks) {
  ExpectSteps({
      {{"parse", "电视显示 http://192.168.1.20:8790/abcd1234?x=1 请打开"},
       "http://192.168.1.20:8790/abcd1234/\n",
       0},
      {{"parse", "http://8.8.8.8:8790/abcd1234/"}, kInvalidLink, 1},
      {{"parse", ""}, kInvalidLink, 1},
      {{"same-origin", "http://192.168.1.20:8790/abcd1234/",
        "http://192.168.1.20:8790/abcd1234/api/state?x=1"},
       "true\n",
       0},
      {{"same-origin", "http://192.168.1.20:8790/abcd1234/",
        "http://192.168.1.20:8790/abcd1234/a/../b"},
       "false\n",
       1},
  });
}

TEST_F(LinkCli, SavesShowsAndForgetsTheLink) {
  ExpectSteps({
      {{"show"}, "", 1},
      {{"save", "http://192.168.1.20:8790/abcd1234"}, "http://192.168.1.20:8790/abcd1234/\n", 0},
      {{"show"}, "http://192.168.1.20:8790/abcd1234/\n", 0},
      {{"save", "http://192.168.1.20:8790/ABCD1234/"}, kInvalidLink, 1},
      {{"show"}, "http://192.168.1.20:8790/abcd1234/\n", 0},
      {{"save", "http://10.0.0.7:8799/0123456789abcdef/#x"},
       "http://10.0.0.7:8799/0123456789abcdef/\n",
       0},
      {{"show"}, "http://10.0.0.7:8799/0123456789abcdef/\n", 0},
      {{"forget"}, "", 0},
      {{"show"}, "", 1},
      {{"forget"}, "", 0},
  });
}

TEST_F(LinkCli, UnreadableKeychainFailsSaveAndForget) {
  ASSERT_EQ(Run({"save", "http://192.168.1.20:8790/abcd1234/"}).exit_status, 0);
  // Wherever under the home the file keychain keeps its folder, open it to others.
  bool loosened = false;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home_.path())) {
    if (entry.is_directory() && entry.path().filename() == "keychain") {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::others_exec,
                                   std::filesystem::perm_options::add);
      loosened = true;
    }
  }
  ASSERT_TRUE(loosened);
  EXPECT_EQ(Run({"show"}).exit_status, 1);
  ProcessResult save = Run({"save", "http://10.0.0.7:8799/0123456789abcdef/"});
  EXPECT_EQ(save.exit_status, 1);
  EXPECT_EQ(save.out, "暂时无法保存链接\n");
  EXPECT_EQ(Run({"forget"}).exit_status, 1) << "a link that cannot be read is not known to be gone";
}

TEST_F(LinkCli, WrongArgumentsAreUsageErrors) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"parse"}, {"parse", "a", "b"}, {"show", "x"}, {"same-origin", "a"}, {"open"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    ProcessResult result = Run(args);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("usage:"), std::string::npos);
  }
}

}  // namespace
}  // namespace zentutv
