#pragma once

// Runs the TV's shell confined to the TV's root: private user and mount namespaces whose
// root is the TV's root (pivot_root, the old root detached), a read-only /system, the
// host's /dev/null, /dev/zero and /dev/urandom bound in, a process group of its own and a
// bare environment. Nothing outside the root can be named from inside.

#include <sys/types.h>

#include <string>
#include <vector>

namespace tvsim {

// Everything the child needs, prepared before fork so the child only makes system calls.
class ConfinedShell {
 public:
  ConfinedShell(const std::string& root, const std::string& command);

  // In the forked child: never returns. On failure it writes the reason to `output_fd` and
  // exits with 127.
  [[noreturn]] void Exec(int input_fd, int output_fd) const;

 private:
  std::string root_;
  std::string system_;
  std::vector<std::string> device_sources_;
  std::vector<std::string> device_targets_;
  std::string uid_map_;
  std::string gid_map_;
  std::vector<std::string> argv_text_;
  std::vector<char*> argv_;
  std::vector<char*> envp_;
  std::string path_variable_ = "PATH=/system/bin";
};

}  // namespace tvsim
