#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tools/tvsim/adbd/simulator.h"

namespace tvsim_test {

// A simulated TV on a loopback port with a fresh state directory, for one test.
struct TestTV {
  zentutv::TempDir dir;
  tvsim::Simulator simulator;
  tvsim::SimulatorOptions options;
  uint16_t port = 0;
  std::string error;

  TestTV() { options.state_dir = dir.path() / "tv"; }

  // Starts (again) with `options`; false with `error` set when it cannot.
  bool Start() {
    const std::optional<tvsim::Endpoint> endpoint = simulator.Start(options, &error);
    port = endpoint ? endpoint->port : 0;
    return endpoint.has_value();
  }

  // The host path of a path on the TV.
  std::filesystem::path Host(const std::string& tv_path) const {
    return simulator.device().tv().root() / tv_path.substr(1);
  }

  // Whether an entry of `kind` whose text contains `text` shows up within `limit`.
  bool Logged(tvsim::WireEntry::Kind kind, const std::string& text,
              std::chrono::milliseconds limit = std::chrono::seconds(5)) const {
    return simulator.wire_log().WaitFor(
        [&](const std::vector<tvsim::WireEntry>& entries) {
          return std::any_of(entries.begin(), entries.end(), [&](const tvsim::WireEntry& e) {
            return e.kind == kind && e.text.find(text) != std::string::npos;
          });
        },
        limit);
  }
};

}  // namespace tvsim_test
