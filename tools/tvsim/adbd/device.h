#pragma once

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "tools/tvsim/android/android_tv.h"

namespace tvsim {

// The Android half as the ADB side reaches it. Every connection thread may call it; `mutex_`
// serialises access to the AndroidTV, which expects one thread at a time. Shell processes,
// once started, run on their own.
class Device {
 public:
  explicit Device(AndroidTV tv) : tv_(std::move(tv)) {}

  std::string Banner() const;
  std::optional<ShellProcess> StartShell(const std::string& command, std::string* error) const;
  // Runs a shell command to its end (at most `limit`); its output, none on failure.
  std::optional<std::string> RunCommand(const std::string& command, std::chrono::milliseconds limit,
                                        std::string* error) const;
  // The model's bytes now and putting them back, for a stream whose changes the TV drops.
  std::optional<std::string> SaveModelText() const;
  bool RestoreModelText(const std::string& text) const;
  // The host path for a path on the TV, refused when it or any link on the way leads out of
  // the TV's root.
  std::optional<std::filesystem::path> HostPath(const std::string& tv_path) const;
  const AndroidTV& tv() const { return tv_; }

 private:
  AndroidTV tv_;
  mutable std::mutex mutex_;
};

}  // namespace tvsim
