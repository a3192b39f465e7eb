// `zentutv key` as a user runs it: a fresh home, the file keychain or an unreachable
// Secret Service.

#include <gtest/gtest.h>

#include <regex>

#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace zentutv {
namespace {

constexpr char kKeyUnreadable[] = "无法读取 iPhone 上的 ADB 密钥，请解锁后重试。\n";

ProcessResult RunKey(const TempDir& home, std::vector<std::string> extra_env) {
  std::vector<std::string> env = HomeEnvironment(home.path());
  env.insert(env.end(), extra_env.begin(), extra_env.end());
  return RunProcess({ZENTUTV_CLI_PATH, "key"}, env, home.path());
}

TEST(KeyCommand, PrintsTheSameKeyTextOnEveryRun) {
  TempDir home;
  ProcessResult first = RunKey(home, {"ZENTUTV_KEYCHAIN=files"});
  ASSERT_EQ(first.exit_status, 0) << first.err;
  EXPECT_TRUE(std::regex_match(first.out, std::regex("[A-Za-z0-9+/]{699}= ZentuTV@iPhone\n")))
      << first.out;
  EXPECT_EQ(first.out.find('\0'), std::string::npos) << "no terminating zero byte";
  ProcessResult second = RunKey(home, {});
  EXPECT_EQ(second.exit_status, 0);
  EXPECT_EQ(second.out, first.out) << "the key is created once and survives restarts";
}

TEST(KeyCommand, UnreachableSecretServiceFailsWithoutMakingAKey) {
  TempDir home;
  const std::string dead_bus = "unix:path=" + (home.path() / "no-bus").string();
  ProcessResult result =
      RunKey(home, {"ZENTUTV_KEYCHAIN=secret-service", "DBUS_SESSION_BUS_ADDRESS=" + dead_bus});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out, kKeyUnreadable);
  EXPECT_FALSE(std::filesystem::exists(home.path() / "data" / "zentutv" / "keychain"));

  // The recorded choice holds: later runs do not fall back to files either.
  ProcessResult again =
      RunKey(home, {"ZENTUTV_KEYCHAIN=files", "DBUS_SESSION_BUS_ADDRESS=" + dead_bus});
  EXPECT_EQ(again.exit_status, 1);
  EXPECT_EQ(again.out, kKeyUnreadable);
}

TEST(KeyCommand, UsageErrorsExitWith2) {
  TempDir home;
  EXPECT_EQ(RunProcess({ZENTUTV_CLI_PATH}, HomeEnvironment(home.path()), home.path()).exit_status,
            2);
  EXPECT_EQ(
      RunProcess({ZENTUTV_CLI_PATH, "key", "extra"}, HomeEnvironment(home.path()), home.path())
          .exit_status,
      2);
  EXPECT_EQ(
      RunProcess({ZENTUTV_CLI_PATH, "no-such-command"}, HomeEnvironment(home.path()), home.path())
          .exit_status,
      2);
}

// BoringSSL and OpenSSL export the same symbol names; the loader must never see both.
TEST(KeyCommand, LoadsBoringSSLAndNeverOpenSSL) {
  for (const char* backend : {"files", "secret-service"}) {
    SCOPED_TRACE(backend);
    TempDir home;
    const std::string dead_bus = "unix:path=" + (home.path() / "no-bus").string();
    ProcessResult result = RunKey(home, {std::string("ZENTUTV_KEYCHAIN=") + backend,
                                         "DBUS_SESSION_BUS_ADDRESS=" + dead_bus, "LD_DEBUG=files"});
    EXPECT_NE(result.err.find("android/libcrypto.so"), std::string::npos)
        << "the loader trace must show BoringSSL, or this check proves nothing";
    EXPECT_EQ(result.err.find("libssl.so.3"), std::string::npos);
    EXPECT_EQ(result.err.find("libcrypto.so.3"), std::string::npos);
  }
}

}  // namespace
}  // namespace zentutv
