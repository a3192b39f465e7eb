#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "adb/host_stores.h"
#include "adb/link.h"
#include "adb/operation_flag.h"

namespace zentutv {

inline constexpr char kBusyMessage[] = "另一项电视操作还在进行，请稍后重试。";

// What a body reports besides its own result.
struct OperationOutcome {
  bool ok = false;
  std::optional<std::string> message;
};

// The body of an operation: runs once on the worker with the authorized link, which it must
// neither close nor keep.
using OperationBody =
    std::function<void(TVLink& link, const Progress& progress, OperationOutcome& outcome)>;
using OperationCompletion = std::function<void(const OperationOutcome& outcome)>;

// Called by a body when it is done: a link that broke while it ran (a failed or timed-out
// transfer) ends the operation with `message`, the operation's own failure text, since what
// the body made of reads after the break is no fact about the TV. True when it abandoned, so
// a typed body drops its result too. Runs on the worker.
bool AbandonIfLinkLost(const TVLink& link, OperationOutcome& outcome, std::string_view message);

// Runs one desktop operation: checks the address and the busy flag on the main queue,
// connects and authorizes on a worker, runs `body`, closes the connection, and delivers
// `completion` on the main queue exactly once, never from inside this call. `progress` (may
// be empty) receives progress texts on the main queue in order, all before the completion.
// Callable from any thread.
void RunTVDesktopOperation(const std::string& host, int64_t port, Progress progress,
                           OperationBody body, OperationCompletion completion,
                           HostStores stores = UserStores());

// The same with a typed result that the body fills and the completion receives.
template <typename Result>
void RunTVDesktopOperation(
    const std::string& host, int64_t port, Progress progress,
    std::function<void(TVLink&, const Progress&, std::optional<Result>&, OperationOutcome&)> body,
    std::function<void(std::optional<Result>, const OperationOutcome&)> completion,
    HostStores stores = UserStores()) {
  auto result = std::make_shared<std::optional<Result>>();
  RunTVDesktopOperation(
      host, port, std::move(progress),
      [result, body = std::move(body)](TVLink& link, const Progress& forward,
                                       OperationOutcome& outcome) {
        body(link, forward, *result, outcome);
      },
      [result, completion = std::move(completion)](const OperationOutcome& outcome) {
        completion(std::move(*result), outcome);
      },
      stores);
}

}  // namespace zentutv
