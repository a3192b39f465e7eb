#include "tools/tvsim/adbd/stream_hooks.h"

#include <chrono>
#include <string>

namespace tvsim {
namespace {

// Counts a stream against `target`; true when it is the one the target names.
bool Strikes(const FaultTarget& target, std::string_view service, uint32_t* seen) {
  if (!service.starts_with(target.prefix)) return false;
  return ++*seen == target.nth;
}

}  // namespace

bool StreamHooks::BeforeStream(std::string_view service, int connection) {
  std::lock_guard lock(mutex_);
  for (size_t i = 0; i < faults_.run_before.size(); ++i) {
    const RunBefore& hook = faults_.run_before[i];
    if (!Strikes(hook.target, service, &run_before_seen_[i])) continue;
    std::string error;
    const std::optional<std::string> output =
        device_.RunCommand(hook.command, std::chrono::seconds(60), &error);
    log_.Note(WireEntry::Kind::kFault, connection,
              "before " + std::string(service) + ": " + hook.command +
                  (output ? " -> " + *output : " failed: " + error));
  }
  bool drop = false;
  for (size_t i = 0; i < faults_.ignored.size(); ++i) {
    drop = Strikes(faults_.ignored[i], service, &ignored_seen_[i]) || drop;
  }
  if (drop) {
    log_.Note(WireEntry::Kind::kFault, connection,
              "the TV drops the changes of " + std::string(service));
  }
  return drop;
}

}  // namespace tvsim
