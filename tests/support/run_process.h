#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zentutv {

struct ProcessResult {
  int exit_status = -1;  // -1 when it could not start or did not exit normally
  std::string out;
  std::string err;
};

// Runs `argv` with exactly the environment `env`, capturing stdout and stderr through files in
// `scratch` (a folder the caller owns), and waits for it.
inline ProcessResult RunProcess(std::vector<std::string> argv, std::vector<std::string> env,
                                const std::filesystem::path& scratch) {
  auto pointers = [](std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
  };
  std::vector<char*> argv_ptrs = pointers(argv);
  std::vector<char*> env_ptrs = pointers(env);
  const auto out_file = scratch / "process.stdout";
  const auto err_file = scratch / "process.stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid = -1;
  const int spawned =
      posix_spawn(&pid, argv_ptrs[0], &actions, nullptr, argv_ptrs.data(), env_ptrs.data());
  posix_spawn_file_actions_destroy(&actions);
  ProcessResult result;
  int status = 0;
  if (spawned != 0 || waitpid(pid, &status, 0) != pid) return result;
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  auto read = [](const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  result.out = read(out_file);
  result.err = read(err_file);
  return result;
}

// The environment of a user whose home, config and data folders are all under `home`. The
// sanitizer's options, when the test has any, reach the program too.
inline std::vector<std::string> HomeEnvironment(const std::filesystem::path& home) {
  std::vector<std::string> env = {
      "HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / "config").string(),
      "XDG_DATA_HOME=" + (home / "data").string(), "PATH=/usr/bin:/bin"};
  if (const char* options = getenv("ASAN_OPTIONS"))
    env.push_back(std::string("ASAN_OPTIONS=") + options);
  return env;
}

}  // namespace zentutv
