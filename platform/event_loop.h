#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/main_queue.h"

namespace zentutv {

// The main queue of the CLI and the tests. The thread that calls Run() or RunUntil() is the
// main thread; other threads only post. All members are guarded by `mutex_`.
class EventLoop final : public MainQueueDriver {
 public:
  EventLoop();
  ~EventLoop() override;

  void Post(Task task) override;
  void PostAfter(std::chrono::milliseconds delay, Task task) override;
  bool IsMainThread() const override;

  // Runs tasks until Quit() is called.
  void Run();
  // Runs tasks until `done` returns true (checked after each task) or `limit` passes.
  // Returns whether `done` became true.
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
  // Callable from any thread; the loop returns after the task it is running.
  void Quit();

 private:
  using Clock = std::chrono::steady_clock;
  struct Timer {
    Clock::time_point due;
    uint64_t order;
    Task task;
  };
  // Waits for the next runnable task until `until`; empty when none arrived or on quit.
  Task NextTask(Clock::time_point until);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> ready_;
  std::vector<Timer> timers_;
  uint64_t next_order_ = 0;
  bool quit_ = false;
  std::thread::id owner_;
};

}  // namespace zentutv
