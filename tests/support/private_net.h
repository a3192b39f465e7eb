#pragma once

#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <thread>

namespace zentutv {

// Runs `body` on a thread of its own inside a fresh, empty network namespace whose loopback
// carries 192.168.77.1/24 and 192.168.77.2/24, so private TV addresses can be used without
// any packet leaving the namespace. Returns false when namespaces are unavailable (not root).
inline bool RunInPrivateNet(const std::function<void()>& body) {
  if (geteuid() != 0) return false;
  bool entered = false;
  std::thread worker([&] {
    if (unshare(CLONE_NEWNET) != 0) return;
    // system() forks from this thread, so `ip` sees the new namespace.
    if (std::system("ip link set lo up && ip addr add 192.168.77.1/24 dev lo && "
                    "ip addr add 192.168.77.2/24 dev lo") != 0) {
      return;
    }
    entered = true;
    body();
  });
  worker.join();
  return entered;
}

}  // namespace zentutv
