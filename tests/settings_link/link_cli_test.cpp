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
constexpr char kNoLink[] = "还没有保存电视设置链接。\n";
constexpr char kCannotRead[] = "无法读取钥匙串中保存的电视设置链接，请解锁后重试。\n";
constexpr char kCannotForget[] = "无法删除保存的电视设置链接，请解锁钥匙串后重试。\n";

struct Step {
  std::vector<std::string> args;
  std::string out;
  int exit_status;
};

class LinkCli : public ::testing::Test {
 protected:
  ProcessResult Run(std::vector<std::string> args, std::vector<std::string> extra_env = {}) {
    args.insert(args.begin(), {ZENTUTV_CLI_PATH, "link"});
    std::vector<std::string> env = HomeEnvironment(home_.path());
    // Ahead of the default, since a variable's first entry is the one a program sees.
    env.insert(env.begin(), extra_env.begin(), extra_env.end());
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
      {{"show"}, kNoLink, 1},
      {{"save", "http://192.168.1.20:8790/abcd1234"}, "http://192.168.1.20:8790/abcd1234/\n", 0},
      {{"show"}, "http://192.168.1.20:8790/abcd1234/\n", 0},
      {{"save", "http://192.168.1.20:8790/ABCD1234/"}, kInvalidLink, 1},
      {{"show"}, "http://192.168.1.20:8790/abcd1234/\n", 0},
      {{"save", "http://10.0.0.7:8799/0123456789abcdef/#x"},
       "http://10.0.0.7:8799/0123456789abcdef/\n",
       0},
      {{"show"}, "http://10.0.0.7:8799/0123456789abcdef/\n", 0},
      {{"forget"}, "", 0},
      {{"show"}, kNoLink, 1},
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
  ProcessResult show = Run({"show"});
  EXPECT_EQ(show.exit_status, 1);
  EXPECT_EQ(show.out, kCannotRead) << "a locked keychain must not read as no link";
  ProcessResult save = Run({"save", "http://10.0.0.7:8799/0123456789abcdef/"});
  EXPECT_EQ(save.exit_status, 1);
  EXPECT_EQ(save.out, "暂时无法保存链接\n");
  ProcessResult forget = Run({"forget"});
  EXPECT_EQ(forget.exit_status, 1) << "a link that cannot be read is not known to be gone";
  EXPECT_EQ(forget.out, kCannotForget);
}

// The recorded backend is the Secret Service and nothing serves it: every read and every
// deletion fails, which must never pass for "no link" or for a removal.
TEST_F(LinkCli, UnreachableSecretServiceFailsShowAndForget) {
  const std::string dead_bus = "unix:path=" + (home_.path() / "no-bus").string();
  const std::vector<std::string> env = {"ZENTUTV_KEYCHAIN=secret-service",
                                        "DBUS_SESSION_BUS_ADDRESS=" + dead_bus};
  ProcessResult show = Run({"show"}, env);
  EXPECT_EQ(show.exit_status, 1);
  EXPECT_EQ(show.out, kCannotRead);
  ProcessResult forget = Run({"forget"}, env);
  EXPECT_EQ(forget.exit_status, 1);
  EXPECT_EQ(forget.out, kCannotForget);
}

TEST_F(LinkCli, WrongArgumentsAreUsageErrors) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"parse"}, {"parse", "a", "b"}, {"show", "x"}, {"same-origin", "a"}, {"open"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    ProcessResult result = Run(args);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("see zentutv link"), std::string::npos) << result.err;
  }
}

}  // namespace
}  // namespace zentutv
