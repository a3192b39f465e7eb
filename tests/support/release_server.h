#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace zentutv {

// zentutv-releasesim as a child process on 127.0.0.1 with a port of its own choosing;
// stopped when the owner goes. ZENTUTV_RELEASESIM_PATH names the binary.
class ReleaseServer {
 public:
  // `args` are the serving options after --listen (--root, --cert, --key, faults, --log).
  ReleaseServer(const std::filesystem::path& scratch, std::vector<std::string> args) {
    const auto out = scratch / ("releasesim-" + std::to_string(++count_) + ".out");
    args.insert(args.begin(), {ZENTUTV_RELEASESIM_PATH, "--listen", "127.0.0.1:0"});
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Nothing of the test's environment but the sanitizer's options.
    std::string asan = "ASAN_OPTIONS=";
    if (const char* options = getenv("ASAN_OPTIONS")) asan += options;
    char* env[] = {asan.data(), nullptr};
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), env) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // Wait up to 10 s for "listening on port N".
    for (int i = 0; i < 200 && pid_ > 0 && port_ <= 0; ++i) {
      std::ifstream in(out);
      std::string word;
      while (in >> word) {
        if (word == "port") in >> port_;
      }
      if (port_ <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~ReleaseServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  ReleaseServer(const ReleaseServer&) = delete;
  ReleaseServer& operator=(const ReleaseServer&) = delete;

  int port() const { return port_; }

 private:
  static inline int count_ = 0;
  pid_t pid_ = -1;
  int port_ = -1;
};

}  // namespace zentutv
