#include "cli/network_options.h"

#include <gtest/gtest.h>

#include "platform/network_setting.h"
#include "tests/support/scoped_env.h"

namespace zentutv {
namespace {

// Parses `args` (after the program name) into a root with one "catalog" command carrying the
// network options and a flag and a positional of its own. False on a usage error.
bool Parse(std::vector<std::string> args, NetworkOptions* out, std::string* error = nullptr) {
  CLI::App root("test", "zentutv");
  CLI::App* command = root.add_subcommand("catalog", "");
  bool json = false;
  std::string edition;
  command->add_flag("--json", json);
  command->add_option("edition", edition);
  const std::shared_ptr<NetworkOptions> options = AddNetworkOptions(*command);
  std::reverse(args.begin(), args.end());
  try {
    root.parse(args);
  } catch (const CLI::ParseError& e) {
    if (error != nullptr) *error = e.what();
    return false;
  }
  *out = *options;
  return true;
}

TEST(NetworkOptionsTest, MayGoAnywhereAfterTheCommandWord) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"catalog", "--resolve", "zentutv.app=127.0.0.1:1", "--json",
                                 "standard", "--resolve", "github.com=127.0.0.1:2"},
        std::vector<std::string>{"catalog", "standard", "--resolve=zentutv.app=127.0.0.1:1",
                                 "--resolve", "github.com=127.0.0.1:2", "--json"}}) {
    NetworkOptions options;
    ASSERT_TRUE(Parse(args, &options));
    EXPECT_EQ(options.resolve,
              (std::vector<std::string>{"zentutv.app=127.0.0.1:1", "github.com=127.0.0.1:2"}));
  }
}

TEST(NetworkOptionsTest, BadValuesAreUsageErrorsNamingThem) {
  struct Case {
    std::vector<std::string> args;
    const char* named;
  };
  const Case cases[] = {
      {{"catalog", "--resolve", "zentutv.app:443"}, "zentutv.app:443"},
      {{"catalog", "--cacert", "/nonexistent/ca.pem"}, "/nonexistent/ca.pem"},
  };
  for (const Case& c : cases) {
    NetworkOptions options;
    std::string error;
    EXPECT_FALSE(Parse(c.args, &options, &error)) << c.named;
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
  }
}

TEST(NetworkOptionsTest, ABadEnvironmentEntryFailsApply) {
  ScopedEnv env;
  env.Set("ZENTUTV_RESOLVE", "zentutv.app=nowhere:1");
  env.Unset("ZENTUTV_CACERT");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(ApplyNetworkOptions({}, "zentutv catalog"));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("zentutv.app=nowhere:1"), std::string::npos) << err;
  EXPECT_NE(err.find("zentutv catalog --help"), std::string::npos) << err;

  env.Set("ZENTUTV_RESOLVE", "zentutv.app=127.0.0.1:7");
  ASSERT_TRUE(ApplyNetworkOptions({}, "zentutv catalog"));
  const HostMapping* mapping = FindHostMapping(*CurrentNetworkSetting(), "zentutv.app");
  ASSERT_NE(mapping, nullptr) << "the environment's map must be installed process-wide";
  EXPECT_EQ(mapping->port, 7);
}

}  // namespace
}  // namespace zentutv
