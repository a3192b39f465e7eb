#pragma once

#include "platform/main_queue.h"

namespace zentutv {

// The user-initiated background queue: each task runs on a worker thread of its own, so
// tasks run concurrently. A TV operation owns its socket, link and TLS session on its worker.
// False when no thread could be started; the task has then been destroyed without running,
// so a caller keeps whatever it still needs to report the failure. Callable from any thread.
[[nodiscard]] bool RunOnWorker(Task task);

// Blocks until every worker task started so far has returned. For orderly process exit and
// tests; never called from a worker.
void WaitForWorkers();

// Test-only: while set, RunOnWorker fails as if the system had no thread to give, a fault
// that cannot be provoked on demand for a process running as root.
void FailWorkerStartsForTesting(bool fail);

}  // namespace zentutv
