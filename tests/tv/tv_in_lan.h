#pragma once

// A simulated TV at 192.168.77.2 inside a private network namespace of the test's own.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "adb/frame.h"
#include "tests/support/private_net.h"
#include "tests/tvsim/test_tv.h"

namespace zentutv {

inline constexpr char kTVHost[] = "192.168.77.2";

// Runs `body` in a fresh private network; skips the test where namespaces are unavailable.
#define IN_PRIVATE_NET(...)                                                            \
  do {                                                                                 \
    if (!RunInPrivateNet(__VA_ARGS__)) GTEST_SKIP() << "needs root for a private net"; \
  } while (0)

// A TV listening on `port` of 192.168.77.2; call from inside the private network.
struct LanTV : tvsim_test::TestTV {
  explicit LanTV(uint16_t listen_port = 5555) {
    options.listen_address = kTVHost;
    options.listen_port = listen_port;
  }

  // Messages the TV received with `command` (and `arg0` when given) on one connection.
  size_t Received(int connection, uint32_t command, std::optional<uint32_t> arg0 = {}) const {
    auto entries = simulator.wire_log().Snapshot();
    return std::count_if(entries.begin(), entries.end(), [&](const tvsim::WireEntry& e) {
      return e.kind == tvsim::WireEntry::Kind::kReceived && e.connection == connection &&
             e.command == command && (!arg0 || e.arg0 == *arg0);
    });
  }
  // Waits up to `limit` until the TV has logged at least `count` received `command`s: the TV
  // reads on its own threads, so a message the phone sent last may not be logged yet.
  bool AwaitReceived(uint32_t command, size_t count,
                     std::chrono::milliseconds limit = std::chrono::seconds(10)) const {
    return simulator.wire_log().WaitFor(
        [&](const std::vector<tvsim::WireEntry>& entries) {
          return static_cast<size_t>(
                     std::count_if(entries.begin(), entries.end(), [&](const tvsim::WireEntry& e) {
                       return e.kind == tvsim::WireEntry::Kind::kReceived && e.command == command;
                     })) >= count;
        },
        limit);
  }
  size_t ReceivedAnywhere(uint32_t command) const {
    auto entries = simulator.wire_log().Snapshot();
    return std::count_if(entries.begin(), entries.end(), [&](const tvsim::WireEntry& e) {
      return e.kind == tvsim::WireEntry::Kind::kReceived && e.command == command;
    });
  }
};

}  // namespace zentutv
