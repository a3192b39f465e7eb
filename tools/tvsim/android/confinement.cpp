#include "tools/tvsim/android/confinement.h"

#include <fcntl.h>
#include <sched.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "tools/tvsim/android/root_layout.h"

namespace tvsim {
namespace {

void WriteText(int fd, const char* text) {
  const ssize_t ignored = write(fd, text, strlen(text));
  (void)ignored;
}

[[noreturn]] void Fail(int output_fd, const char* step) {
  WriteText(output_fd, "tvsim: cannot confine the shell: ");
  WriteText(output_fd, step);
  WriteText(output_fd, "\n");
  _exit(127);
}

bool WriteProcFile(const char* path, const std::string& text) {
  const int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return written;
}

}  // namespace

ConfinedShell::ConfinedShell(const std::string& root, const std::string& command)
    : root_(root), system_(root + "/system") {
  for (const char* device : kBoundDevices) {
    device_sources_.push_back(std::string("/") + device);
    device_targets_.push_back(root + "/" + device);
  }
  // The caller's own ids become root inside; nothing else is mapped.
  uid_map_ = "0 " + std::to_string(getuid()) + " 1\n";
  gid_map_ = "0 " + std::to_string(getgid()) + " 1\n";
  argv_text_ = {"/system/bin/sh", "-c", command};
  for (std::string& arg : argv_text_) argv_.push_back(arg.data());
  argv_.push_back(nullptr);
  envp_ = {path_variable_.data(), nullptr};
}

void ConfinedShell::Exec(int input_fd, int output_fd) const {
  if (setpgid(0, 0) != 0) Fail(output_fd, "setpgid");
  if (dup2(input_fd, 0) < 0 || dup2(output_fd, 1) < 0 || dup2(output_fd, 2) < 0) {
    Fail(output_fd, "dup2");
  }
  syscall(SYS_close_range, 3u, ~0u, 0u);  // nothing of the host process leaks in
  output_fd = 2;
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) Fail(output_fd, "unshare");
  if (!WriteProcFile("/proc/self/setgroups", "deny") ||
      !WriteProcFile("/proc/self/uid_map", uid_map_) ||
      !WriteProcFile("/proc/self/gid_map", gid_map_)) {
    Fail(output_fd, "id maps");
  }
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    Fail(output_fd, "private mounts");
  if (mount(root_.c_str(), root_.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0) {
    Fail(output_fd, "bind root");
  }
  if (mount(system_.c_str(), system_.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0 ||
      mount(nullptr, system_.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
    Fail(output_fd, "read-only /system");
  }
  for (size_t i = 0; i < device_sources_.size(); ++i) {
    if (mount(device_sources_[i].c_str(), device_targets_[i].c_str(), nullptr, MS_BIND, nullptr) !=
        0) {
      Fail(output_fd, "bind devices");
    }
  }
  if (chdir(root_.c_str()) != 0 || syscall(SYS_pivot_root, ".", ".") != 0 ||
      umount2(".", MNT_DETACH) != 0 || chdir("/") != 0) {
    Fail(output_fd, "pivot_root");
  }
  execve(argv_[0], argv_.data(), envp_.data());
  Fail(output_fd, "exec /system/bin/sh");
}

}  // namespace tvsim
