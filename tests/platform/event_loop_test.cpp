/*
 * Tests how tasks reach the main queue and how workers start. An EventLoop test registers its
 * local loop as the main queue driver before posting, runs the tasks on its own thread with
 * RunUntil, and clears the driver as its last step, before the loop goes out of scope. The worker
 * test needs no loop: it makes a start fail on purpose and then shows that a later start works.
 */
#include "platform/event_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/worker_queue.h"

namespace zentutv {
namespace {

TEST(EventLoop, RunsTasksFromAnyThreadOneAtATimeInPostOrder) {
  EventLoop loop;
  SetMainQueueDriver(&loop);
  std::vector<int> seen;
  std::atomic<int> running{0};
  bool overlapped = false;
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(RunOnWorker([&, i] {
      // Each worker posts two tasks; their relative order must hold.
      PostToMain([&, i] {
        // fetch_add returns the count before the addition, so anything but 0 means another task
        // was still inside.
        overlapped |= running.fetch_add(1) != 0;
        EXPECT_TRUE(OnMainQueue());
        seen.push_back(2 * i);
        running.fetch_sub(1);
      });
      PostToMain([&, i] { seen.push_back(2 * i + 1); });
    }));
  }
  WaitForWorkers();
  ASSERT_TRUE(loop.RunUntil([&] { return seen.size() == 200; }, std::chrono::seconds(10)));
  EXPECT_FALSE(overlapped);
  std::vector<int> position(200);
  // Inverts the list: if seen starts 0, 2, 1, then position[0] is 0, position[2] is 1 and
  // position[1] is 2. Workers may interleave; only the order within a pair is checked.
  for (size_t k = 0; k < seen.size(); ++k) position[seen[k]] = static_cast<int>(k);
  for (int i = 0; i < 100; ++i) EXPECT_LT(position[2 * i], position[2 * i + 1]);
  std::atomic<bool> off_main{true};
  std::thread([&] { off_main = OnMainQueue(); }).join();
  EXPECT_FALSE(off_main);
  SetMainQueueDriver(nullptr);
}

TEST(WorkerQueue, AWorkerThatCannotStartIsAFailureValueAndItsTaskIsReleasedUnrun) {
  FailWorkerStartsForTesting(true);
  auto captured = std::make_shared<int>(0);
  std::atomic<bool> ran{false};
  const bool started = RunOnWorker([captured, &ran] { ran = true; });
  FailWorkerStartsForTesting(false);
  EXPECT_FALSE(started);
  // The one remaining owner is this test's own pointer.
  EXPECT_EQ(captured.use_count(), 1) << "the unrun task must not keep what it captured";
  WaitForWorkers();  // would hang if the failed start still counted as running
  EXPECT_FALSE(ran);
  ASSERT_TRUE(RunOnWorker([&ran] { ran = true; }));
  WaitForWorkers();
  EXPECT_TRUE(ran) << "the next start works again";
}

TEST(EventLoop, DelayedTaskRunsAfterItsDelayAndAfterReadyTasks) {
  EventLoop loop;
  SetMainQueueDriver(&loop);
  std::vector<std::string> order;
  const auto start = std::chrono::steady_clock::now();
  std::chrono::steady_clock::duration delayed_at{};
  PostToMainAfter(std::chrono::milliseconds(200), [&] {
    delayed_at = std::chrono::steady_clock::now() - start;
    order.push_back("delayed");
  });
  // Posted before "posted" yet expected after it: even a zero delay queues behind tasks that are
  // ready.
  PostToMainAfter(std::chrono::milliseconds(0), [&] { order.push_back("zero"); });
  PostToMain([&] { order.push_back("posted"); });
  ASSERT_TRUE(loop.RunUntil([&] { return order.size() == 3; }, std::chrono::seconds(5)));
  EXPECT_EQ(order, (std::vector<std::string>{"posted", "zero", "delayed"}));
  EXPECT_GE(delayed_at, std::chrono::milliseconds(200));
  SetMainQueueDriver(nullptr);
}

}  // namespace
}  // namespace zentutv
