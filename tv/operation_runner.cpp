#include "tv/operation_runner.h"

#include "adb/address.h"
#include "adb/authorize.h"
#include "adb/socket.h"
#include "platform/main_queue.h"
#include "platform/worker_queue.h"

namespace zentutv {
namespace {

constexpr char kBadAddress[] = "请输入自家电视的局域网 IPv4 地址和有效的传统调试端口。";
constexpr char kConnecting[] = "正在连接电视的调试端口…";
constexpr char kCannotConnect[] =
    "连不上电视。请检查 iPhone 的本地网络权限，并核对电视显示的连接地址和端口。";
constexpr char kNotAuthorized[] = "电视没有完成调试授权。请查看电视提示后重试。";

// Each call posts one main-queue task, so texts keep their order and precede the completion.
Progress MakeForwarder(Progress progress) {
  if (!progress) return [](const std::string&) {};
  auto shared = std::make_shared<Progress>(std::move(progress));
  return [shared](const std::string& text) { PostToMain([shared, text] { (*shared)(text); }); };
}

// Worker: connect, authorize, run the body; the link closes when this returns.
OperationOutcome ConnectAndRun(const std::string& host, int64_t port, const Progress& forward,
                               const OperationBody& body, HostStores stores) {
  OperationOutcome outcome;
  forward(kConnecting);
  UniqueFd socket = OpenTVSocket(host, port);
  if (!socket.valid()) {
    outcome.message = kCannotConnect;
    return outcome;
  }
  TVLink link(std::move(socket));
  std::optional<std::string> message;
  if (!Authorize(link, host, port, forward, &message, stores)) {
    outcome.message = message ? *message : kNotAuthorized;
    return outcome;
  }
  body(link, forward, outcome);
  return outcome;
}

// Main queue: the flag is cleared before the caller hears of the end.
void Complete(const OperationCompletion& completion, const OperationOutcome& outcome) {
  TVOperationActive() = false;
  completion(outcome);
}

void Accept(const std::string& host, int64_t port, Progress progress, OperationBody body,
            OperationCompletion completion, HostStores stores) {
  if (!ZentuTVValidInstallAddress(host, port)) {
    completion(OperationOutcome{false, kBadAddress});
    return;
  }
  if (TVOperationActive()) {
    completion(OperationOutcome{false, kBusyMessage});
    return;
  }
  TVOperationActive() = true;
  Progress forward = MakeForwarder(std::move(progress));
  // Shared with the worker task so that a worker that never starts can still be reported.
  auto finish = std::make_shared<OperationCompletion>(std::move(completion));
  const bool started = RunOnWorker(
      [host, port, forward = std::move(forward), body = std::move(body), finish, stores]() mutable {
        OperationOutcome outcome = ConnectAndRun(host, port, forward, body, stores);
        // Moved on, so the caller's completion is released on the main queue, not here.
        PostToMain([outcome = std::move(outcome), finish = std::move(finish)] {
          Complete(*finish, outcome);
        });
      });
  if (!started) PostToMain([finish] { Complete(*finish, {false, kWorkerUnavailableMessage}); });
}

}  // namespace

bool AbandonIfLinkLost(const TVLink& link, OperationOutcome& outcome, std::string_view message) {
  if (!link.broken) return false;
  outcome.ok = false;
  outcome.message = std::string(message);
  return true;
}

void RunTVDesktopOperation(const std::string& host, int64_t port, Progress progress,
                           OperationBody body, OperationCompletion completion, HostStores stores) {
  PostToMain([host, port, progress = std::move(progress), body = std::move(body),
              completion = std::move(completion), stores]() mutable {
    Accept(host, port, std::move(progress), std::move(body), std::move(completion), stores);
  });
}

}  // namespace zentutv
