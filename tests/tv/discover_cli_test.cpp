// `zentutv discover` where no DNS-SD service can be reached, and its usage errors.

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"
#include "tv/discovery.h"

namespace zentutv {
namespace {

ProcessResult RunDiscover(const TempDir& home, std::vector<std::string> args) {
  std::vector<std::string> argv = {ZENTUTV_CLI_PATH, "discover"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> env = HomeEnvironment(home.path());
  // A system bus that is not there: the search cannot even ask a daemon.
  env.push_back("DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + (home.path() / "no-bus").string());
  return RunProcess(argv, env, home.path());
}

TEST(DiscoverCommand, WithoutASystemBusItCannotSearchAndSaysSoAtOnce) {
  TempDir home;
  for (bool json : {false, true}) {
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult result =
        RunDiscover(home, json ? std::vector<std::string>{"--json"} : std::vector<std::string>{});
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(result.exit_status, 1) << result.err;
    EXPECT_LT(took, std::chrono::seconds(5)) << "at once, not after the 12 s search";
    if (!json) {
      EXPECT_EQ(result.out, std::string(kCannotSearchMessage) + "\n");
      continue;
    }
    const nlohmann::json object = nlohmann::json::parse(result.out, nullptr, false);
    ASSERT_TRUE(object.is_object()) << result.out;
    EXPECT_EQ(object, (nlohmann::json{{"tvs", nlohmann::json::array()},
                                      {"message", kCannotSearchMessage}}));
  }
}

TEST(DiscoverCommand, SecondsOutsideOneToSixtyAreUsageErrors) {
  TempDir home;
  for (const char* bad : {"0", "61", "-1", "1.5", "ten", ""}) {
    const ProcessResult result = RunDiscover(home, {"--seconds", bad});
    EXPECT_EQ(result.exit_status, 2) << "--seconds '" << bad << "'";
    EXPECT_EQ(result.out, "") << bad;
  }
  const ProcessResult extra = RunDiscover(home, {"extra"});
  EXPECT_EQ(extra.exit_status, 2);
  const ProcessResult one = RunDiscover(home, {"--seconds", "1"});
  EXPECT_EQ(one.exit_status, 1) << "1 is accepted; without a bus the search cannot run";
}

}  // namespace
}  // namespace zentutv
