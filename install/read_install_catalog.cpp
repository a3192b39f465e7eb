#include "install/read_install_catalog.h"

#include <condition_variable>
#include <memory>
#include <mutex>

#include "install/catalog_merge.h"
#include "install/fetch.h"
#include "install/install_catalog.h"
#include "platform/main_queue.h"
#include "platform/release_hosts.h"
#include "platform/worker_queue.h"

namespace zentutv {
namespace {

using PackageList = std::optional<std::vector<ZentuTVInstallPackage>>;

// The two result slots and the count of readers still running. Each reader writes only its
// own slot under the mutex; the waiting thread reads both after the count reached zero.
struct CatalogReads {
  std::mutex mutex;
  std::condition_variable done;
  int running = 2;
  PackageList website;
  PackageList mirror;
};

PackageList ReadOne(const char* url, const char* label) {
  return ParseInstallCatalog(Fetch(url, kCatalogByteLimit), label);
}

void StoreResult(CatalogReads& reads, PackageList CatalogReads::*slot, PackageList result) {
  std::lock_guard lock(reads.mutex);
  reads.*slot = std::move(result);
  if (--reads.running == 0) reads.done.notify_all();
}

// Reads one catalog on a worker; on the calling thread when no worker can be had, so the
// read still happens, only not in parallel.
void StartRead(const std::shared_ptr<CatalogReads>& reads, PackageList CatalogReads::*slot,
               const char* url, const char* label) {
  auto read = [reads, slot, url, label] { StoreResult(*reads, slot, ReadOne(url, label)); };
  if (!RunOnWorker(read)) read();
}

}  // namespace

std::optional<std::vector<ZentuTVInstallPackage>> ReadInstallCatalog(std::string* message) {
  auto reads = std::make_shared<CatalogReads>();
  StartRead(reads, &CatalogReads::website, kWebsiteCatalogURL, kSourceWebsite);
  StartRead(reads, &CatalogReads::mirror, kMirrorCatalogURL, kSourceGitHub);
  {
    std::unique_lock lock(reads->mutex);
    reads->done.wait(lock, [&] { return reads->running == 0; });
  }
  MergedCatalog merged = MergeInstallCatalogs(std::move(reads->website), std::move(reads->mirror));
  if (!merged.packages && message) *message = merged.message.value_or(kCatalogUnavailable);
  return std::move(merged.packages);
}

void ZentuTVReadInstallCatalog(InstallCatalogCompletion completion) {
  auto shared = std::make_shared<InstallCatalogCompletion>(std::move(completion));
  const bool started = RunOnWorker([shared] {
    std::string message;
    PackageList packages = ReadInstallCatalog(&message);
    std::optional<std::string> text;
    if (!packages) text = message;
    PostToMain([shared, packages = std::move(packages), text = std::move(text)]() mutable {
      (*shared)(std::move(packages), std::move(text));
    });
  });
  if (!started) {
    PostToMain([shared] { (*shared)(std::nullopt, std::string(kCatalogUnavailable)); });
  }
}

}  // namespace zentutv
