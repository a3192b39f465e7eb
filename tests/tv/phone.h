#pragma once

// The phone side of end-to-end tests: its own keychain and key-value store in a temporary
// folder, and a main queue run by the test's thread.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "adb/host_stores.h"
#include "platform/event_loop.h"
#include "platform/keychain.h"
#include "platform/kv_store.h"
#include "platform/worker_queue.h"
#include "tests/support/temp_dir.h"
#include "tv/operation_runner.h"

namespace zentutv {

// What one operation reported: progress texts in arrival order, then its outcome.
struct Reported {
  std::vector<std::string> progress;
  std::optional<OperationOutcome> outcome;
  bool completed_inside_call = false;
  bool call_returned = false;
};

// Owned by the test's thread, which is also the main queue while the phone lives.
class Phone {
 public:
  Phone() { SetMainQueueDriver(&loop_); }
  ~Phone() {
    WaitForWorkers();
    SetMainQueueDriver(nullptr);
  }

  HostStores stores() { return HostStores{keychain_.get(), &store_}; }
  KeyValueStore& store() { return store_; }
  EventLoop& loop() { return loop_; }

  // Starts a desktop operation and returns the record its callbacks fill.
  std::shared_ptr<Reported> Start(const std::string& host, int64_t port, OperationBody body) {
    auto reported = std::make_shared<Reported>();
    RunTVDesktopOperation(
        host, port, [reported](const std::string& text) { reported->progress.push_back(text); },
        std::move(body),
        [reported](const OperationOutcome& outcome) {
          reported->completed_inside_call = !reported->call_returned;
          reported->outcome = outcome;
        },
        stores());
    reported->call_returned = true;
    return reported;
  }

  // Runs the main queue until `reported` has its outcome.
  bool Await(const std::shared_ptr<Reported>& reported,
             std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    return loop_.RunUntil([&] { return reported->outcome.has_value(); }, limit);
  }

  // Start and Await in one.
  Reported Run(const std::string& host, int64_t port, OperationBody body,
               std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    auto reported = Start(host, port, std::move(body));
    EXPECT_TRUE(Await(reported, limit)) << "no completion within the limit";
    EXPECT_FALSE(reported->completed_inside_call) << "never completes inside the call";
    return *reported;
  }

 private:
  TempDir dir_;
  std::unique_ptr<Keychain> keychain_ = MakeFileKeychain((dir_.path() / "keychain").string());
  KeyValueStore store_{dir_.path() / "settings.json"};
  EventLoop loop_;
};

// While it lives, no worker thread can be started.
struct WorkerStartsFail {
  WorkerStartsFail() { FailWorkerStartsForTesting(true); }
  ~WorkerStartsFail() { FailWorkerStartsForTesting(false); }
  WorkerStartsFail(const WorkerStartsFail&) = delete;
  WorkerStartsFail& operator=(const WorkerStartsFail&) = delete;
};

// A body that only succeeds, recording the link's agreed limits.
struct LinkLimits {
  uint32_t version = 0;
  uint32_t max_payload = 0;
};
inline OperationBody RecordLimits(LinkLimits* limits) {
  return [limits](TVLink& link, const Progress&, OperationOutcome& outcome) {
    limits->version = link.version;
    limits->max_payload = link.maxPayload;
    outcome.ok = true;
  };
}

}  // namespace zentutv
