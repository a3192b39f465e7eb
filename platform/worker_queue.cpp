#include "platform/worker_queue.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace zentutv {
namespace {
// Guards `g_running`; workers are detached and only counted.
std::mutex g_mutex;
std::condition_variable g_idle;
int g_running = 0;
}  // namespace

void RunOnWorker(Task task) {
  {
    std::lock_guard lock(g_mutex);
    ++g_running;
  }
  std::thread([task = std::move(task)]() mutable {
    task();
    task = nullptr;  // whatever the task captured is gone before it counts as finished
    std::lock_guard lock(g_mutex);
    if (--g_running == 0) g_idle.notify_all();
  }).detach();
}

void WaitForWorkers() {
  std::unique_lock lock(g_mutex);
  g_idle.wait(lock, [] { return g_running == 0; });
}

}  // namespace zentutv
