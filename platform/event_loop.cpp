/*
 * Runs posted tasks one at a time on the thread that called Run or RunUntil. Posting threads add
 * to a ready queue or a timer list under one mutex and wake the loop. NextTask moves due timers
 * into the queue and hands back its front; RunUntil runs that task with the mutex released, so a
 * task can itself post or quit. An empty Task is the signal to stop.
 */
#include "platform/event_loop.h"

#include <algorithm>

namespace zentutv {

EventLoop::EventLoop() : owner_(std::this_thread::get_id()) {}

EventLoop::~EventLoop() = default;

void EventLoop::Post(Task task) {
  {
    std::lock_guard lock(mutex_);
    ready_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void EventLoop::PostAfter(std::chrono::milliseconds delay, Task task) {
  {
    std::lock_guard lock(mutex_);
    timers_.push_back(Timer{Clock::now() + delay, next_order_++, std::move(task)});
  }
  wake_.notify_one();
}

bool EventLoop::IsMainThread() const {
  std::lock_guard lock(mutex_);
  return std::this_thread::get_id() == owner_;
}

void EventLoop::Quit() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_one();
}

Task EventLoop::NextTask(Clock::time_point until) {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Quit wins over tasks that are still queued; they stay in the queue.
    if (quit_) return {};
    const auto now = Clock::now();
    // Timers that fell due join the ready queue in due order, behind what was posted already.
    std::sort(timers_.begin(), timers_.end(), [](const Timer& a, const Timer& b) {
      return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    auto first_pending =
        std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.due > now; });
    for (auto it = timers_.begin(); it != first_pending; ++it)
      ready_.push_back(std::move(it->task));
    timers_.erase(timers_.begin(), first_pending);

    if (!ready_.empty()) {
      Task task = std::move(ready_.front());
      ready_.pop_front();
      return task;
    }
    if (now >= until) return {};
    auto wake_at = until;
    // Sleeps no later than the earliest pending timer. Every wake, spurious or not, goes round the
    // loop and looks at all state again.
    if (!timers_.empty()) wake_at = std::min(wake_at, timers_.front().due);
    wake_.wait_until(lock, wake_at);
  }
}

void EventLoop::Run() {
  RunUntil([] { return false; }, std::chrono::hours(24 * 365));
}

bool EventLoop::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  {
    std::lock_guard lock(mutex_);
    owner_ = std::this_thread::get_id();
    quit_ = false;
  }
  const auto until = Clock::now() + limit;
  if (done()) return true;
  while (Task task = NextTask(until)) {
    task();
    if (done()) return true;
  }
  return done();
}

}  // namespace zentutv
