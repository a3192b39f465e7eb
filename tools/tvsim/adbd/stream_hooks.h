#pragma once

#include <cstdint>
#include <mutex>
#include <string_view>
#include <vector>

#include "tools/tvsim/adbd/device.h"
#include "tools/tvsim/adbd/options.h"
#include "tools/tvsim/adbd/wire_log.h"

namespace tvsim {

// The owner's hand between the host's commands: the commands run before named streams and
// the streams whose changes the TV drops. One per simulator, shared by every connection
// thread; `mutex_` guards the counts, so "#N" counts streams over the whole TV.
class StreamHooks {
 public:
  StreamHooks(const Faults& faults, const Device& device, WireLog& log)
      : faults_(faults),
        device_(device),
        log_(log),
        run_before_seen_(faults.run_before.size(), 0),
        ignored_seen_(faults.ignored.size(), 0) {}

  // Called as a stream for `service` opens, before its service starts: runs the commands
  // aimed at it, in the order given. True when the TV is to drop the stream's changes.
  bool BeforeStream(std::string_view service, int connection);

 private:
  const Faults& faults_;
  const Device& device_;
  WireLog& log_;
  std::mutex mutex_;
  std::vector<uint32_t> run_before_seen_;
  std::vector<uint32_t> ignored_seen_;
};

}  // namespace tvsim
