#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tvsim_test {

// A program a test started, its stdout and stderr going to a file. Stopped (SIGTERM, then
// SIGKILL) and reaped when the owner goes. Owned by one test thread.
class ChildProcess {
 public:
  // `env` entries replace or add to this process's environment.
  static std::optional<ChildProcess> Start(const std::vector<std::string>& argv,
                                           const std::map<std::string, std::string>& env,
                                           const std::filesystem::path& output);
  ChildProcess(ChildProcess&& other) noexcept : pid_(std::exchange(other.pid_, -1)) {}
  ChildProcess& operator=(ChildProcess&&) = delete;
  ~ChildProcess() { Stop(); }

  // Waits up to `limit` for the program to end; its exit status (128 + signal when killed),
  // or none when it still runs.
  std::optional<int> Wait(std::chrono::milliseconds limit);
  // SIGTERM, a grace period, then SIGKILL; the exit status.
  int Stop();

 private:
  explicit ChildProcess(pid_t pid) : pid_(pid) {}
  pid_t pid_;
  int status_ = -1;
};

struct RunResult {
  int status = -1;
  std::string output;  // stdout and stderr
};

// Runs a program to its end (killed after `limit`).
RunResult RunProgram(const std::vector<std::string>& argv,
                     const std::map<std::string, std::string>& env,
                     std::chrono::milliseconds limit);

}  // namespace tvsim_test
