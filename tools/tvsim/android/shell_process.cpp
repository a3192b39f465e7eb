/*
 * Runs a command in the TV's confined shell as a child process and collects its output through a
 * pipe. Start forks the shell into its own process group, and ShellProcess then owns the child and
 * the read end until it is destroyed, which kills the group and reaps the child. RunShellCommand
 * builds on this: it polls and reads until end of file or a deadline, then waits for the exit.
 */
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

#include "tools/tvsim/android/android_tv.h"
#include "tools/tvsim/android/confinement.h"

namespace tvsim {
namespace {

// Both ends of a pipe, closed unless taken.
struct Pipe {
  // -1 marks an end that is not open or was taken.
  int read_end = -1;
  int write_end = -1;
  ~Pipe() {
    if (read_end >= 0) close(read_end);
    if (write_end >= 0) close(write_end);
  }
  int TakeRead() { return std::exchange(read_end, -1); }
};

}  // namespace

std::optional<ShellProcess> ShellProcess::Start(const AndroidTV& tv, const std::string& command,
                                                std::string* error) {
  // Built before the fork, so the child has nothing left to do but Exec.
  const ConfinedShell shell(tv.root().string(), command);
  Pipe output;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    *error = "pipe failed";
    return {};
  }
  output.read_end = ends[0];
  output.write_end = ends[1];
  const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (input < 0) {
    *error = "cannot open /dev/null";
    return {};
  }
  const pid_t pid = fork();
  if (pid == 0) shell.Exec(input, output.write_end);
  close(input);
  // Both sides set the group, so a kill right after the fork already reaches it.
  if (pid > 0) setpgid(pid, pid);
  if (pid < 0) {
    *error = "fork failed";
    return {};
  }
  // Non-blocking, so a read with no data returns EAGAIN and RunShellCommand can check its deadline
  // again.
  fcntl(output.read_end, F_SETFL, fcntl(output.read_end, F_GETFL) | O_NONBLOCK);
  ShellProcess process;
  process.pid_ = pid;
  process.output_fd_ = output.TakeRead();
  process.crlf_ = tv.options().crlf_output;
  // Returning destroys output, which closes the parent's copy of the write end. While that copy
  // was open, reading would never reach end of file.
  return process;
}

ShellProcess::ShellProcess(ShellProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      output_fd_(std::exchange(other.output_fd_, -1)),
      crlf_(other.crlf_),
      reaped_(other.reaped_),
      status_(other.status_) {}

ShellProcess& ShellProcess::operator=(ShellProcess&& other) noexcept {
  if (this != &other) {
    // The process held so far is killed and reaped before its fields are overwritten.
    Release();
    pid_ = std::exchange(other.pid_, -1);
    output_fd_ = std::exchange(other.output_fd_, -1);
    crlf_ = other.crlf_;
    reaped_ = other.reaped_;
    status_ = other.status_;
  }
  return *this;
}

ShellProcess::~ShellProcess() {
  Release();
}

void ShellProcess::Release() {
  // Kill comes first, as Wait would otherwise block until the command ended by itself.
  Kill();
  Wait();
  if (output_fd_ >= 0) close(output_fd_);
  output_fd_ = -1;
  pid_ = -1;
}

std::string ShellProcess::Translate(std::string_view raw) const {
  if (!crlf_) return std::string(raw);
  std::string text;
  text.reserve(raw.size() + raw.size() / 16);
  for (char c : raw) {
    // "a\nb" becomes "a\r\nb"; a carriage return already in the text is kept, not merged.
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

void ShellProcess::Kill() {
  // The shell leads its own process group; the unreaped leader keeps the group id ours.
  if (pid_ > 0 && !reaped_) kill(-pid_, SIGKILL);
}

int ShellProcess::Wait() {
  if (pid_ <= 0 || reaped_) return status_;
  siginfo_t info{};
  // WNOWAIT leaves the ended shell unreaped, so its id cannot be reused before the group kill
  // below.
  while (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
  // Like a shell session ending, whatever the command left running goes with it.
  kill(-pid_, SIGKILL);
  int raw = 0;
  while (waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
  }
  reaped_ = true;
  // A shell ended by a signal has no exit code and reports -1. Later calls return this stored
  // value.
  status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return status_;
}

std::optional<std::string> RunShellCommand(const AndroidTV& tv, const std::string& command,
                                           std::chrono::milliseconds limit, std::string* error) {
  auto process = ShellProcess::Start(tv, command, error);
  if (!process) return {};
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::string output;
  char buffer[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd ready{process->output_fd(), POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) == 0) {
      *error = "the command ran past its time limit";
      // Returning destroys process, which kills the whole group.
      return {};
    }
    const ssize_t got = read(process->output_fd(), buffer, sizeof buffer);
    // End of file comes only when every holder of the write end has closed it, so a background job
    // that keeps the output open holds this loop until the limit.
    if (got == 0) break;
    if (got < 0 && errno != EAGAIN && errno != EINTR) {
      *error = "reading the command's output failed";
      return {};
    }
    if (got > 0) output += process->Translate(std::string_view(buffer, static_cast<size_t>(got)));
  }
  // The exit status is not passed on; the caller gets the output either way.
  process->Wait();
  return output;
}

}  // namespace tvsim
