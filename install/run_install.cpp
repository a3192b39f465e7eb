#include "install/run_install.h"

#include <memory>

#include "adb/address.h"
#include "adb/operation_flag.h"
#include "install/install_messages.h"
#include "install/install_worker.h"
#include "platform/main_queue.h"
#include "platform/worker_queue.h"

namespace zentutv {
namespace {

// Each text posts one main-queue task, so texts keep their order and precede the completion.
Progress MakeForwarder(Progress progress) {
  if (!progress) return [](const std::string&) {};
  auto shared = std::make_shared<Progress>(std::move(progress));
  return [shared](const std::string& text) { PostToMain([shared, text] { (*shared)(text); }); };
}

bool ValidRequest(const InstallRequest& request) {
  const bool has_source =
      request.package.has_value() || (request.edition >= 0 && request.edition <= 2);
  return ZentuTVValidInstallAddress(request.host, request.port) && has_source;
}

// Main queue: the flag is cleared before the caller hears of the end.
void Complete(const InstallCompletion& completion, const InstallOutcome& outcome) {
  TVOperationActive() = false;
  completion(outcome.ok, outcome.message.value_or(kInstallFallback));
}

// Main queue.
void Accept(InstallRequest request, Progress progress, InstallCompletion completion) {
  if (!ValidRequest(request)) {
    completion(false, kInstallBadRequest);
    return;
  }
  if (TVOperationActive()) {
    completion(false, kInstallBusy);
    return;
  }
  TVOperationActive() = true;
  Progress forward = MakeForwarder(std::move(progress));
  auto finish = std::make_shared<InstallCompletion>(std::move(completion));
  const bool started =
      RunOnWorker([request = std::move(request), forward = std::move(forward), finish]() mutable {
        InstallOutcome outcome = InstallOnWorker(request, forward);
        // The request holds up to 32 MiB; it goes before the caller hears of the end.
        request = InstallRequest{};
        PostToMain([outcome = std::move(outcome), finish = std::move(finish)] {
          Complete(*finish, outcome);
        });
      });
  if (!started) {
    PostToMain([finish] { Complete(*finish, {false, kWorkerUnavailableMessage}); });
  }
}

}  // namespace

void RunInstall(const std::string& host, int64_t port, std::optional<ZentuTVInstallPackage> package,
                int64_t edition, bool allowEditionChange, Progress progress,
                InstallCompletion completion, HostStores stores) {
  if (!completion) return;
  InstallRequest request{host, port, std::move(package), edition, allowEditionChange, stores};
  PostToMain([request = std::move(request), progress = std::move(progress),
              completion = std::move(completion)]() mutable {
    Accept(std::move(request), std::move(progress), std::move(completion));
  });
}

void ZentuTVInstallCatalogPackage(const std::string& host, int64_t port,
                                  ZentuTVInstallPackage package, bool allowEditionChange,
                                  Progress progress, InstallCompletion completion) {
  RunInstall(host, port, std::move(package), -1, allowEditionChange, std::move(progress),
             std::move(completion));
}

void ZentuTVInstallLocalAPK(const std::string& host, int64_t port, ZentuTVInstallPackage package,
                            bool allowEditionChange, Progress progress,
                            InstallCompletion completion) {
  RunInstall(host, port, std::move(package), -1, allowEditionChange, std::move(progress),
             std::move(completion));
}

void ZentuTVInstallRelease(const std::string& host, int64_t port, int64_t edition,
                           Progress progress, InstallCompletion completion) {
  RunInstall(host, port, std::nullopt, edition, false, std::move(progress), std::move(completion));
}

}  // namespace zentutv
