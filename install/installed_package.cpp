#include "install/installed_package.h"

#include "adb/remote_digest.h"
#include "adb/shell_query.h"
#include "install/installed_package_answers.h"
#include "tv/editions.h"

namespace zentutv {
namespace {

constexpr int kListSeconds = 6;
constexpr size_t kListBytes = 8192;
constexpr int kDumpSeconds = 8;
constexpr size_t kDumpBytes = 131072;
constexpr int kPathSeconds = 6;
constexpr size_t kPathBytes = 2048;

}  // namespace

int64_t InstallSnapshot(TVLink& link, int64_t user, int64_t api, const std::string& package,
                        std::optional<std::string>* digest) {
  digest->reset();
  const std::optional<std::string> list = SuccessfulQuery(
      link, "pm list packages" + UserOption(user, api) + " " + package, kListSeconds, kListBytes);
  const std::optional<bool> listed = PackageListNames(list, package);
  if (!listed) return -1;
  if (!*listed) return 0;
  const std::optional<int64_t> code = DumpedVersionCode(
      SuccessfulQuery(link, "dumpsys package " + package, kDumpSeconds, kDumpBytes));
  if (!code) return -1;
  if (*code > 0) {
    if (std::optional<std::string> path = InstallPath(link, user, api, package)) {
      *digest = InstallDigest(link, *path);
    }
  }
  return *code;
}

std::optional<std::string> InstallPath(TVLink& link, int64_t user, int64_t api,
                                       const std::string& package) {
  std::optional<std::string> out = SuccessfulQuery(
      link, "pm path" + UserOption(user, api) + " " + package, kPathSeconds, kPathBytes);
  // Old TVs may not know "--user" for "pm path"; the owner's path is the same without it.
  if (!out && user == 0) {
    out = SuccessfulQuery(link, "pm path " + package, kPathSeconds, kPathBytes);
  }
  return InstalledAPKPath(out, package);
}

}  // namespace zentutv
