/*
 * Covers how host mappings and an extra CA file become one network setting. The first test parses
 * single entries of the form host=address:port; the others call MakeNetworkSetting with options
 * and environment variables and check which source wins and what a failure message names. A result
 * either holds a setting or has a message explaining why not, so the tests look at the setting
 * before using it.
 */
#include "platform/network_setting.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_ca.h"

namespace zentutv {
namespace {

TEST(NetworkSettingTest, HostMappingEntries) {
  struct Case {
    const char* entry;
    bool valid;
    // The defaults let invalid rows stop after the flag; the loop moves on before it would read
    // these fields.
    const char* host = "";
    const char* address = "";
    uint16_t port = 0;
  };
  // Accepted entries are normalized: the host comes back in lower case and an IPv6 address without
  // its brackets, so [::1]:1 gives the address ::1 and port 1.
  const Case cases[] = {
      {"zentutv.app=127.0.0.1:8443", true, "zentutv.app", "127.0.0.1", 8443},
      {"ZentuTV.App=192.168.77.1:443", true, "zentutv.app", "192.168.77.1", 443},
      {"api.github.com=[::1]:1", true, "api.github.com", "::1", 1},
      {"host=127.0.0.1", false},        // no port
      {"host=127.0.0.1:0", false},      // port 0
      {"host=127.0.0.1:65536", false},  // port out of range
      {"host=127.0.0.1:44x", false},    // trailing junk
      {"host=localhost:443", false},    // not a numeric address
      {"host=::1:443", false},          // IPv6 without brackets
      {"=127.0.0.1:443", false},        // empty host
      {"127.0.0.1:443", false},         // no "="
      {"a/b=127.0.0.1:443", false},     // not a host name
  };
  for (const Case& c : cases) {
    const std::optional<HostMapping> mapping = ParseHostMapping(c.entry);
    // Fatal on a mismatch, because the checks further down dereference the mapping.
    ASSERT_EQ(mapping.has_value(), c.valid) << c.entry;
    if (!c.valid) {
      EXPECT_NE(CheckHostMappingEntry(c.entry).find(c.entry), std::string::npos)
          << "the usage message must name the entry";
      continue;
    }
    EXPECT_EQ(mapping->host, c.host);
    EXPECT_EQ(mapping->address, c.address);
    EXPECT_EQ(mapping->port, c.port);
  }
}

// Gives each test a real CA certificate on disk and an environment without the two variables, so
// values from the shell that runs the tests cannot change a result.
class NetworkSettingSourcesTest : public testing::Test {
 protected:
  void SetUp() override {
    TestCA ca(dir_.path(), "ca");
    ASSERT_TRUE(ca.ok());
    ca_file_ = ca.cert().string();
    env_.Unset("ZENTUTV_RESOLVE");
    env_.Unset("ZENTUTV_CACERT");
  }
  TempDir dir_;
  ScopedEnv env_;
  std::string ca_file_;
};

TEST_F(NetworkSettingSourcesTest, OptionsWinOverTheEnvironment) {
  env_.Set("ZENTUTV_RESOLVE", "zentutv.app=10.0.0.1:1,github.com=10.0.0.2:2");
  // This file does not exist, so a setting that is made at all shows that the variable was not
  // used once the option named another file.
  env_.Set("ZENTUTV_CACERT", "/nonexistent/ca.pem");

  const NetworkSettingResult from_env = MakeNetworkSetting({}, ca_file_);
  ASSERT_TRUE(from_env.setting) << from_env.message;
  ASSERT_EQ(from_env.setting->mappings.size(), 2u);
  // The lookup ignores case, just as parsing does.
  EXPECT_EQ(FindHostMapping(*from_env.setting, "GitHub.com")->address, "10.0.0.2");
  EXPECT_EQ(from_env.setting->extra_ca_file, ca_file_) << "--cacert wins over ZENTUTV_CACERT";

  const NetworkSettingResult from_options =
      MakeNetworkSetting({"zentutv.app=127.0.0.1:9"}, ca_file_);
  ASSERT_TRUE(from_options.setting) << from_options.message;
  // The two lists are not merged: one option hides both entries of the variable, so github.com has
  // no mapping left.
  ASSERT_EQ(from_options.setting->mappings.size(), 1u) << "--resolve replaces ZENTUTV_RESOLVE";
  EXPECT_EQ(FindHostMapping(*from_options.setting, "github.com"), nullptr);
}

TEST_F(NetworkSettingSourcesTest, BadEntriesAndCAFilesAreNamed) {
  const std::string not_pem = (dir_.path() / "not.pem").string();
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // file is read as a certificate.
  std::ofstream(not_pem) << "hello\n";
  struct Case {
    const char* resolve_env;
    std::optional<std::string> cacert;
    std::string named;
  };
  // One bad entry spoils the whole list, even after a good one. The same list appears twice
  // because the message must name both the variable and the entry.
  const Case cases[] = {
      {"zentutv.app=127.0.0.1:1,bad", std::nullopt, "ZENTUTV_RESOLVE"},
      {"zentutv.app=127.0.0.1:1,bad", std::nullopt, "bad"},
      {"", std::string("/nonexistent/ca.pem"), "/nonexistent/ca.pem"},
      {"", not_pem, not_pem},
      {"", dir_.path().string(), dir_.path().string()},  // a folder
  };
  for (const Case& c : cases) {
    env_.Set("ZENTUTV_RESOLVE", c.resolve_env);
    // SetUp left ZENTUTV_CACERT unset, so a row without a CA file can fail only through its
    // mappings.
    const NetworkSettingResult result = MakeNetworkSetting({}, c.cacert);
    EXPECT_FALSE(result.setting) << c.named;
    EXPECT_NE(result.message.find(c.named), std::string::npos) << result.message;
  }
}

}  // namespace
}  // namespace zentutv
