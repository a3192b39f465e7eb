/*
 * Checks which folder UserConfigDir picks for different values of HOME and XDG_CONFIG_HOME. An
 * absolute XDG folder comes first, then an absolute HOME, then the home folder from the user
 * database. Each row sets both variables through ScopedEnv, which puts the old values back before
 * the next row.
 */
#include "platform/xdg_paths.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace zentutv {
namespace {

// Sets or unsets one environment variable, restoring it when done.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // Copied into a string, because the pointer from getenv may no longer be valid once the
    // variable changes.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  // A copy would restore the variable a second time, perhaps over a newer value.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(UserConfigDir, HomeThatIsUnsetOrRelativeFallsBackToTheUserDatabase) {
  const struct passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr) << "the test user has a passwd entry";
  const std::filesystem::path passwd_home = entry->pw_dir;
  // If the two homes were equal, the rows could not show which one was used.
  ASSERT_NE(passwd_home, "/tmp/elsewhere");

  struct Case {
    std::optional<std::string> home;
    std::optional<std::string> xdg;
    std::filesystem::path expected;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, passwd_home / ".config/zentutv"},
      {"", std::nullopt, passwd_home / ".config/zentutv"},
      {"relative/home", std::nullopt, passwd_home / ".config/zentutv"},
      {"/tmp/elsewhere", std::nullopt, "/tmp/elsewhere/.config/zentutv"},
      {std::nullopt, "/tmp/xdg", "/tmp/xdg/zentutv"},
      // A relative XDG folder is ignored as well.
      {std::nullopt, "xdg", passwd_home / ".config/zentutv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.home.value_or("(unset)") + " / " + c.xdg.value_or("(unset)"));
    ScopedEnv home("HOME", c.home);
    ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
    EXPECT_EQ(UserConfigDir(), c.expected);
  }
}

}  // namespace
}  // namespace zentutv
