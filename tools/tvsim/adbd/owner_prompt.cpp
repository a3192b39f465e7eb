#include "tools/tvsim/adbd/owner_prompt.h"

#include <sys/eventfd.h>

#include <algorithm>

namespace tvsim {

OwnerPrompt::OwnerPrompt(const Approval& approval, AuthorizedKeys& keys, WireLog& log)
    : approval_(approval), keys_(keys), log_(log) {
  if (approval_.mode == Approval::Mode::kAfterDelay) owner_ = std::thread([this] { RunOwner(); });
}

OwnerPrompt::~OwnerPrompt() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (owner_.joinable()) owner_.join();
}

void OwnerPrompt::Show(AdbPublicKey key, int connection, int wake_fd) {
  log_.Note(WireEntry::Kind::kEvent, connection,
            "owner prompt: Allow USB debugging? The computer's RSA key fingerprint is: " +
                KeyFingerprint(key) + " (" + key.name + ")");
  std::lock_guard lock(mutex_);
  waiting_fds_.push_back(wake_fd);
  switch (approval_.mode) {
    case Approval::Mode::kAuto:
      ApproveLocked(key, connection);
      break;
    case Approval::Mode::kAfterDelay:
      pending_.push_back(
          {std::move(key), connection, std::chrono::steady_clock::now() + approval_.delay});
      changed_.notify_all();
      break;
    case Approval::Mode::kNever:
      break;
    case Approval::Mode::kReject:
      log_.Note(WireEntry::Kind::kEvent, connection, "owner denied debugging");
      break;
  }
}

void OwnerPrompt::Forget(int wake_fd) {
  std::lock_guard lock(mutex_);
  std::erase(waiting_fds_, wake_fd);
}

void OwnerPrompt::ApproveLocked(const AdbPublicKey& key, int connection) {
  const bool stored = keys_.Add(key);
  log_.Note(WireEntry::Kind::kEvent, connection,
            stored ? "owner allowed debugging; key remembered"
                   : "owner allowed debugging; the key file could not be written");
  // Every waiting connection looks again; only the one whose key this was goes on.
  for (int fd : waiting_fds_) eventfd_write(fd, 1);
}

void OwnerPrompt::RunOwner() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (pending_.empty()) {
      changed_.wait(lock);
      continue;
    }
    auto next = std::min_element(pending_.begin(), pending_.end(),
                                 [](const Pending& a, const Pending& b) { return a.due < b.due; });
    if (std::chrono::steady_clock::now() < next->due) {
      changed_.wait_until(lock, next->due);
      continue;
    }
    Pending due = std::move(*next);
    pending_.erase(next);
    ApproveLocked(due.key, due.connection);
  }
}

}  // namespace tvsim
