#include "install/read_local_apk.h"

#include <memory>
#include <vector>

#include "install/read_install_catalog.h"
#include "platform/main_queue.h"
#include "platform/worker_queue.h"

namespace zentutv {

std::optional<ZentuTVInstallPackage> FindPublishedOrLive(const std::string& digest) {
  if (std::optional<ZentuTVInstallPackage> pinned =
          FindInstallDigest(digest, PinnedInstallPackages())) {
    return pinned;
  }
  std::string unused_message;
  const std::optional<std::vector<ZentuTVInstallPackage>> live =
      ReadInstallCatalog(&unused_message);
  if (!live) return std::nullopt;
  return FindInstallDigest(digest, *live);
}

void ZentuTVReadLocalAPK(const std::string& path, LocalAPKCompletion completion) {
  auto shared = std::make_shared<LocalAPKCompletion>(std::move(completion));
  const bool started = RunOnWorker([shared, path] {
    LocalAPKInspection found = InspectLocalAPK(path, FindPublishedOrLive);
    PostToMain([shared, found = std::move(found)]() mutable {
      (*shared)(std::move(found.package), std::move(found.message));
    });
  });
  if (!started) {
    PostToMain([shared] { (*shared)(std::nullopt, std::string(kLocalAPKUnreadable)); });
  }
}

}  // namespace zentutv
