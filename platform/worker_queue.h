#pragma once

#include "platform/main_queue.h"

namespace zentutv {

// The user-initiated background queue: each task runs on a worker thread of its own, so
// tasks run concurrently. A TV operation owns its socket, link and TLS session on its worker.
void RunOnWorker(Task task);

// Blocks until every worker task started so far has returned. For orderly process exit and
// tests; never called from a worker.
void WaitForWorkers();

}  // namespace zentutv
