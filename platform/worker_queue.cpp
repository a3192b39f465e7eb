#include "platform/worker_queue.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace zentutv {
namespace {
// Guards `g_running`; workers are detached and only counted.
std::mutex g_mutex;
std::condition_variable g_idle;
int g_running = 0;
std::atomic<bool> g_fail_starts{false};

void CountFinished() {
  std::lock_guard lock(g_mutex);
  if (--g_running == 0) g_idle.notify_all();
}

// The worker thread's entry; it owns the task from here on.
void* RunTask(void* owned) {
  std::unique_ptr<Task> task(static_cast<Task*>(owned));
  (*task)();
  task.reset();  // whatever the task captured is gone before it counts as finished
  CountFinished();
  return nullptr;
}

// pthread_create reports failure as a value, where std::thread's constructor would throw.
int StartDetachedThread(Task* task) {
  if (g_fail_starts.load()) return EAGAIN;
  pthread_attr_t attributes;
  if (int error = pthread_attr_init(&attributes); error != 0) return error;
  int error = pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  if (error == 0) error = pthread_create(&thread, &attributes, RunTask, task);
  pthread_attr_destroy(&attributes);
  return error;
}

}  // namespace

bool RunOnWorker(Task task) {
  auto owned = std::make_unique<Task>(std::move(task));
  {
    std::lock_guard lock(g_mutex);
    ++g_running;
  }
  if (StartDetachedThread(owned.get()) != 0) {
    CountFinished();
    return false;
  }
  owned.release();  // the new thread frees it
  return true;
}

void WaitForWorkers() {
  std::unique_lock lock(g_mutex);
  g_idle.wait(lock, [] { return g_running == 0; });
}

void FailWorkerStartsForTesting(bool fail) {
  g_fail_starts.store(fail);
}

}  // namespace zentutv
