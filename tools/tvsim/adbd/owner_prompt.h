#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/tvsim/adbd/adb_public_key.h"
#include "tools/tvsim/adbd/authorized_keys.h"
#include "tools/tvsim/adbd/options.h"
#include "tools/tvsim/adbd/wire_log.h"

namespace tvsim {

// The TV owner's "allow debugging" prompt. The owner answers by the simulator's approval
// mode: at once, after a delay (on the owner thread, which this class runs), never, or no.
// An approved key is remembered whether or not the connection that asked is still there,
// as on a real TV. Connection threads call Show/Forget; `mutex_` guards the pending list.
class OwnerPrompt {
 public:
  OwnerPrompt(const Approval& approval, AuthorizedKeys& keys, WireLog& log);
  ~OwnerPrompt();
  OwnerPrompt(const OwnerPrompt&) = delete;
  OwnerPrompt& operator=(const OwnerPrompt&) = delete;

  // Shows the prompt for `key`. `wake_fd` (an eventfd) is signalled when the key is approved,
  // until Forget(wake_fd).
  void Show(AdbPublicKey key, int connection, int wake_fd);
  void Forget(int wake_fd);

 private:
  struct Pending {
    AdbPublicKey key;
    int connection = 0;
    std::chrono::steady_clock::time_point due;
  };

  void RunOwner();
  void ApproveLocked(const AdbPublicKey& key, int connection);

  const Approval approval_;
  AuthorizedKeys& keys_;
  WireLog& log_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Pending> pending_;
  std::vector<int> waiting_fds_;
  bool stopping_ = false;
  std::thread owner_;  // runs only for delayed approvals
};

}  // namespace tvsim
