#pragma once

#include <chrono>
#include <functional>

namespace zentutv {

using Task = std::function<void()>;

// What drives the main queue: the project's own EventLoop in the CLI and tests, the Qt event
// loop in the GUI. Exactly one thread runs the tasks, one at a time, in the order posted.
class MainQueueDriver {
 public:
  virtual ~MainQueueDriver() = default;
  // Callable from any thread.
  virtual void Post(Task task) = 0;
  // Runs `task` on the main queue once `delay` has passed. Callable from any thread.
  virtual void PostAfter(std::chrono::milliseconds delay, Task task) = 0;
  virtual bool IsMainThread() const = 0;
};

// Installs the driver for the process; done once at start-up, before any task is posted.
void SetMainQueueDriver(MainQueueDriver* driver);

void PostToMain(Task task);
void PostToMainAfter(std::chrono::milliseconds delay, Task task);
bool OnMainQueue();

}  // namespace zentutv
