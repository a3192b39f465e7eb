#include "tools/tvsim/adbd/device.h"

#include <algorithm>

namespace tvsim {
namespace {

bool Within(const std::filesystem::path& path, const std::filesystem::path& root) {
  auto [root_end, path_at] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return root_end == root.end();
}

}  // namespace

std::string Device::Banner() const {
  std::lock_guard lock(mutex_);
  return tv_.DeviceBanner();
}

std::optional<ShellProcess> Device::StartShell(const std::string& command,
                                               std::string* error) const {
  std::lock_guard lock(mutex_);
  return ShellProcess::Start(tv_, command, error);
}

std::optional<std::string> Device::RunCommand(const std::string& command,
                                              std::chrono::milliseconds limit,
                                              std::string* error) const {
  // Other connections' shells wait meanwhile, so the command acts as one step of the TV.
  std::lock_guard lock(mutex_);
  return RunShellCommand(tv_, command, limit, error);
}

std::optional<std::string> Device::SaveModelText() const {
  std::lock_guard lock(mutex_);
  return tv_.SaveModelText();
}

bool Device::RestoreModelText(const std::string& text) const {
  std::lock_guard lock(mutex_);
  return tv_.RestoreModelText(text);
}

std::optional<std::filesystem::path> Device::HostPath(const std::string& tv_path) const {
  std::lock_guard lock(mutex_);
  std::optional<std::filesystem::path> path = tv_.HostPath(tv_path);
  if (!path) return std::nullopt;
  // The shell can make symbolic links; resolve them so none leads outside the root.
  std::error_code error;
  const std::filesystem::path root = std::filesystem::weakly_canonical(tv_.root(), error);
  if (error) return std::nullopt;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(*path, error);
  if (error || !Within(resolved, root)) return std::nullopt;
  return resolved;
}

}  // namespace tvsim
