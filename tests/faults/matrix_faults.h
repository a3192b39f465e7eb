#pragma once

// The faults of the simulated TV each operation meets once: one row per entry, plus the
// sweeps the test builds per operation (a cut after each message, silence at each shell
// stream).

#include <chrono>
#include <string>
#include <vector>

#include "tests/faults/matrix_operations.h"
#include "tools/tvsim/adbd/options.h"
#include "tools/tvsim/android/installer_answers.h"

namespace zentutv::faults {

struct TVFaults {
  tvsim::Faults adbd;
  tvsim::InstallerAnswers installer;
};

struct FaultRow {
  std::string name;
  TVFaults faults;
};

// `messages` is how many messages the TV sent on the clean run's connection, so message
// faults can be aimed at its middle.
inline std::vector<FaultRow> FixedFaults(const Operation& op, uint32_t messages) {
  using namespace std::chrono_literals;
  std::vector<FaultRow> rows;
  auto row = [&rows](std::string name) -> TVFaults& {
    rows.push_back({std::move(name), {}});
    return rows.back().faults;
  };
  row("never_answer").adbd.never_answer = true;
  row("bad_checksum_middle").adbd.bad_checksum_at = messages / 2 + 1;
  row("oversize_middle").adbd.oversize_at = messages / 2 + 1;
  row("flood_100k").adbd.flood_bytes = 100'000;
  row("stall_for_good").adbd.stall_after_bytes = 2'000;
  {
    TVFaults& stall = row("stall_for_3s");
    stall.adbd.stall_after_bytes = 2'000;
    stall.adbd.stall_for = 3s;
  }
  row("late_clse_4").adbd.late_closes = 4;
  row("refuse_shell").adbd.refused_services = {"shell:"};
  {
    TVFaults& cut = row("cut_at_write");
    cut.adbd.fault_on = tvsim::FaultTarget{op.write, 1};
    cut.adbd.close_after_messages = 1;
  }
  {
    TVFaults& sync = row("sync_fail");
    sync.adbd.fail_sync_send = true;
    sync.adbd.fail_sync_recv = true;
  }
  {
    // A TV whose adbd dies mid-write keeps what arrived: only the assistant's own removal,
    // over a fresh connection, empties the temporary folder.
    TVFaults& keep = row("keep_partial_cut_upload");
    keep.adbd.keep_partial_uploads = true;
    keep.adbd.fault_on = tvsim::FaultTarget{"sync:", 1};
    keep.adbd.close_after_messages = 3;
  }
  row("install_exit_1").installer.exit_status = 1;
  row("install_keep_old").installer.keep_old = true;
  row("delay_40ms").adbd.delay_per_message = 40ms;
  return rows;
}

// The connection closes after the TV sent `n` messages.
inline FaultRow CloseAfter(uint32_t n) {
  FaultRow row{"close_after_" + std::to_string(n), {}};
  row.faults.adbd.close_after_messages = n;
  return row;
}

// The TV falls silent, for good, once the `k`th shell stream moved a byte.
inline FaultRow SilentAtShell(uint32_t k) {
  FaultRow row{"silent_at_shell_" + std::to_string(k), {}};
  row.faults.adbd.fault_on = tvsim::FaultTarget{"shell:", k};
  row.faults.adbd.stall_after_bytes = 1;
  return row;
}

}  // namespace zentutv::faults
