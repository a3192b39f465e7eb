#include "platform/main_queue.h"

#include <atomic>
#include <cstdlib>

namespace zentutv {
namespace {
std::atomic<MainQueueDriver*> g_driver{nullptr};

MainQueueDriver& Driver() {
  MainQueueDriver* driver = g_driver.load(std::memory_order_acquire);
  // Posting before a driver exists is a programming error that would lose the task.
  if (driver == nullptr) std::abort();
  return *driver;
}
}  // namespace

void SetMainQueueDriver(MainQueueDriver* driver) {
  g_driver.store(driver, std::memory_order_release);
}

void PostToMain(Task task) {
  Driver().Post(std::move(task));
}

void PostToMainAfter(std::chrono::milliseconds delay, Task task) {
  Driver().PostAfter(delay, std::move(task));
}

bool OnMainQueue() {
  MainQueueDriver* driver = g_driver.load(std::memory_order_acquire);
  return driver != nullptr && driver->IsMainThread();
}

}  // namespace zentutv
