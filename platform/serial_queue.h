#pragma once

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

#include "platform/main_queue.h"

namespace zentutv {

// A queue with one thread of its own: tasks run one at a time, in the order they were added.
// For blocking work that must stay off the main thread but keep its order (a camera pipeline's
// start and stop, the frames it decodes). The thread starts with the first task; destroying
// the queue runs the tasks already added, then joins the thread. Add from any thread but
// the queue's own; destroy from the thread that created it.
class SerialQueue {
 public:
  // `name` labels the thread for debuggers (the kernel keeps its first 15 bytes).
  explicit SerialQueue(std::string name);
  ~SerialQueue();
  SerialQueue(const SerialQueue&) = delete;
  SerialQueue& operator=(const SerialQueue&) = delete;

  // False when the thread could not be started; the task is then dropped unrun.
  [[nodiscard]] bool Add(Task task);

 private:
  static void* Loop(void* self);
  bool StartLocked();

  const std::string name_;
  std::mutex mutex_;  // guards everything below
  std::condition_variable wake_;
  std::deque<Task> tasks_;
  bool started_ = false;
  bool stopping_ = false;
  pthread_t thread_{};
};

}  // namespace zentutv
