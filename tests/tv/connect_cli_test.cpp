// `zentutv connect` as a user runs it against a simulated TV whose model text is hostile:
// what reaches the terminal is escaped, and the JSON form still carries the exact text.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"
#include "tests/tv/tv_in_lan.h"

namespace zentutv {
namespace {

// Sets the terminal title, rings the bell, erases the line, breaks the line and reverses
// what follows.
const std::string kHostileModel =
    "\x1b]0;pwned\x07Sim\x1b[2KTV\nline2\xe2\x80\xae"
    "evil";
const std::string kShownModel = "\\x1b]0;pwned\\x07Sim\\x1b[2KTV\\nline2\\u202eevil";

class ConnectCli : public ::testing::Test {
 protected:
  // A TV at 192.168.77.2:5555 that reports `model`; call inside the private network.
  bool StartTV(LanTV* tv, const std::string& model) {
    const auto seed = home_.path() / "seed.json";
    std::ofstream(seed) << nlohmann::json{{"model", model}}.dump();
    tv->options.seed = seed;
    return tv->Start();
  }

  ProcessResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {ZENTUTV_CLI_PATH, "connect"});
    std::vector<std::string> env = HomeEnvironment(home_.path());
    env.push_back("ZENTUTV_KEYCHAIN=files");
    return RunProcess(std::move(args), std::move(env), home_.path());
  }

  TempDir home_;
};

void ExpectNoRawControl(const std::string& out) {
  for (const char* raw : {"\x1b", "\x07", "\xe2\x80\xae"}) {
    EXPECT_EQ(out.find(raw), std::string::npos) << "a raw hidden character reached stdout";
  }
}

TEST_F(ConnectCli, HostileModelIsPrintedEscaped) {
  IN_PRIVATE_NET([&] {
    LanTV tv;
    ASSERT_TRUE(StartTV(&tv, kHostileModel)) << tv.error;
    ProcessResult result = Run({std::string(kTVHost) + ":5555"});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.out, "型号：" + kShownModel + "\nAndroid API：34\n");
    ExpectNoRawControl(result.out);
  });
}

TEST_F(ConnectCli, JsonCarriesTheExactModelWithHiddenCharactersEscaped) {
  IN_PRIVATE_NET([&] {
    LanTV tv;
    ASSERT_TRUE(StartTV(&tv, kHostileModel)) << tv.error;
    ProcessResult result = Run({std::string(kTVHost) + ":5555", "--json"});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    ExpectNoRawControl(result.out);
    EXPECT_EQ(result.out.find('\n'), result.out.size() - 1) << "one line: " << result.out;
    const nlohmann::json parsed = nlohmann::json::parse(result.out, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << result.out;
    EXPECT_EQ(parsed,
              (nlohmann::json{{"model", kHostileModel}, {"androidAPI", 34}, {"message", nullptr}}));
  });
}

TEST_F(ConnectCli, JsonFailureHasTheMessageAndNoIdentity) {
  IN_PRIVATE_NET([&] {
    LanTV tv;
    ASSERT_TRUE(StartTV(&tv, "SimTV")) << tv.error;
    // Nothing listens on this port of the TV.
    ProcessResult result = Run({std::string(kTVHost) + ":5556", "--json"});
    EXPECT_EQ(result.exit_status, 1) << result.err;
    const nlohmann::json parsed = nlohmann::json::parse(result.out, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << result.out;
    EXPECT_TRUE(parsed["model"].is_null());
    EXPECT_TRUE(parsed["androidAPI"].is_null());
    ASSERT_TRUE(parsed["message"].is_string()) << result.out;
    EXPECT_FALSE(parsed["message"].get<std::string>().empty());
    EXPECT_EQ(parsed.size(), 3u);
  });
}

}  // namespace
}  // namespace zentutv
