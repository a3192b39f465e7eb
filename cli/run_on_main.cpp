#include "cli/run_on_main.h"

#include <chrono>
#include <optional>

#include "platform/event_loop.h"
#include "platform/worker_queue.h"

namespace zentutv {

int RunMainLoopUntilFinished(const std::function<void(std::function<void(int)> finish)>& start) {
  EventLoop loop;
  SetMainQueueDriver(&loop);
  std::optional<int> status;
  loop.Post([&] { start([&](int code) { status = code; }); });
  loop.RunUntil([&] { return status.has_value(); }, std::chrono::hours(24));
  // The worker has posted its completion, so it is about to return; let it finish cleanly.
  WaitForWorkers();
  SetMainQueueDriver(nullptr);
  return status.value_or(1);
}

}  // namespace zentutv
