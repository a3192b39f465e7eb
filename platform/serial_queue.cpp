#include "platform/serial_queue.h"

#include <utility>

namespace zentutv {

SerialQueue::SerialQueue(std::string name) : name_(std::move(name)) {}

SerialQueue::~SerialQueue() {
  {
    std::lock_guard lock(mutex_);
    if (!started_) return;
    stopping_ = true;
  }
  wake_.notify_all();
  pthread_join(thread_, nullptr);
}

bool SerialQueue::Add(Task task) {
  {
    std::lock_guard lock(mutex_);
    if (!started_ && !StartLocked()) return false;
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
  return true;
}

// pthread_create reports failure as a value, where std::thread's constructor would throw.
bool SerialQueue::StartLocked() {
  if (pthread_create(&thread_, nullptr, &SerialQueue::Loop, this) != 0) return false;
  pthread_setname_np(thread_, name_.substr(0, 15).c_str());
  started_ = true;
  return true;
}

// The queue's thread: runs tasks in order until the queue is destroyed and empty.
void* SerialQueue::Loop(void* self) {
  auto* queue = static_cast<SerialQueue*>(self);
  for (;;) {
    Task task;
    {
      std::unique_lock lock(queue->mutex_);
      queue->wake_.wait(lock, [queue] { return queue->stopping_ || !queue->tasks_.empty(); });
      if (queue->tasks_.empty()) return nullptr;
      task = std::move(queue->tasks_.front());
      queue->tasks_.pop_front();
    }
    task();
  }
}

}  // namespace zentutv
