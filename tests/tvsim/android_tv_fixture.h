#pragma once

// A simulated TV's Android side in a temporary state directory, with its commands run
// through the real confined shell as an ADB host would run them.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "tests/support/temp_dir.h"
#include "tools/tvsim/android/android_tv.h"
#include "tools/tvsim/android/file_io.h"

namespace tvsim {

class AndroidTVHarness {
 public:
  explicit AndroidTVHarness(AndroidOptions options = {}, const std::string& seed_json = "") {
    std::optional<std::filesystem::path> seed;
    if (!seed_json.empty()) {
      seed = dir_.path() / "seed.json";
      EXPECT_TRUE(WriteFileAtomically(*seed, seed_json, 0644));
    }
    std::string error;
    tv_ = AndroidTV::Open(dir_.path() / "state", seed, options, &error);
    EXPECT_TRUE(tv_.has_value()) << error;
    // As the simulator does on start.
    EXPECT_TRUE(tv_ && tv_->SetInstallerAnswers(options.installer, &error)) << error;
  }

  AndroidTV& tv() { return *tv_; }
  const std::filesystem::path& dir() const { return dir_.path(); }

  // Everything the command printed, stdout and stderr merged.
  std::string Shell(const std::string& command) {
    std::string error;
    auto output = RunShellCommand(*tv_, command, std::chrono::seconds(20), &error);
    EXPECT_TRUE(output.has_value()) << command << ": " << error;
    return output.value_or("<failed: " + error + ">");
  }

  // The output followed by "status=N", so one expectation pins both.
  std::string ShellWithStatus(const std::string& command) {
    return Shell(command + "; echo status=$?");
  }

 private:
  zentutv::TempDir dir_;
  std::optional<AndroidTV> tv_;
};

}  // namespace tvsim
