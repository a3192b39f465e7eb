// The readers of what the TV's package manager prints, fed anything: "pm list packages",
// the version code of "dumpsys package", "pm path" and the line "pm install" ends with. A
// path handed back is later put into a digest command, so it may hold only the characters of
// a package folder; a version code fits ten digits; a failed install always has words.

#include <cstdint>
#include <string>

#include "install/install_failure.h"
#include "install/installed_package_answers.h"

using namespace zentutv;

namespace {

constexpr const char* kPackages[] = {"app.zentutv.launcher", "app.zentutv.launcher.lite"};

void CheckPath(const std::string& answer, const std::string& package) {
  const std::optional<std::string> path = InstalledAPKPath(answer, package);
  if (!path) return;
  if (path->size() > 512 || !path->starts_with("/") || !path->ends_with(".apk")) __builtin_trap();
  if (path->find("..") != std::string::npos || path->find(package) == std::string::npos) {
    __builtin_trap();
  }
  for (char c : *path) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '_' || c == '/' || c == '-' || c == '+' || c == '=' ||
                       c == '~';
    if (!plain) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t reader = data[0];
  const std::string package = kPackages[(reader >> 2) & 1];
  const std::string output(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (reader % 4) {
    case 0:
      if (PackageListNames(output, package) == true &&
          output.find("package:" + package) == std::string::npos) {
        __builtin_trap();
      }
      break;
    case 1:
      if (std::optional<int64_t> code = DumpedVersionCode(output)) {
        if (*code < 0 || *code > 9'999'999'999) __builtin_trap();
      }
      break;
    case 2:
      CheckPath(output, package);
      break;
    default:
      if (InstallFailure(output).empty()) __builtin_trap();
      break;
  }
  return 0;
}
