#pragma once

#include "platform/main_queue.h"

namespace zentutv {

// Drives the project's main queue from the Qt event loop of the thread that created it
// (the GUI thread); tasks run in the order posted. Other threads only post.
class QtMainQueue final : public MainQueueDriver {
 public:
  QtMainQueue();
  void Post(Task task) override;
  void PostAfter(std::chrono::milliseconds delay, Task task) override;
  bool IsMainThread() const override;
};

}  // namespace zentutv
