// The guard's readers of TV output, fed anything: the first byte picks the reader, the rest
// is what the TV printed. What a reader hands back must be what the guard can use safely: a
// mode among the app-op words, allowlist kinds among the three, an accessibility list of exact
// components only (it is written back to the TV), the own service in it exactly when enabling.

#include <cstdint>
#include <string>

#include "tv/editions.h"
#include "tv/guard_accessibility.h"
#include "tv/guard_app_op.h"
#include "tv/guard_device.h"

using namespace zentutv;

namespace {

constexpr const char* kOps[] = {"SYSTEM_ALERT_WINDOW", "GET_USAGE_STATS", "RUN_ANY_IN_BACKGROUND",
                                "APP_AUTO_START"};

void CheckAppOp(const std::string& output, uint8_t pick) {
  const AppOpAnswer answer = ParseAppOpAnswer(output, kOps[pick % 4]);
  if (!answer.mode) {
    if (answer.uidManaged) __builtin_trap();
    return;
  }
  for (const char* mode : {"allow", "ignore", "deny", "errored", "foreground", "default"}) {
    if (*answer.mode == mode) return;
  }
  __builtin_trap();
}

void CheckAccessibilityList(const std::string& raw, uint8_t pick) {
  const std::string own(
      EditionGuardService(pick % 2 == 0 ? ZentuTVEditionGuard : ZentuTVEditionLite));
  const bool enable = pick & 2;
  const std::optional<std::string> list = GuardAccessibilityList(raw, own, enable);
  if (!list) return;
  bool has_own = false;
  size_t start = 0;
  while (start <= list->size() && !list->empty()) {
    const size_t colon = list->find(':', start);
    const std::string piece = list->substr(start, colon - start);
    for (char c : piece) {
      const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                         (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '/' || c == '$';
      if (!plain) __builtin_trap();  // would reach the TV's shell as more than a name
    }
    if (!ExactComponent(piece)) __builtin_trap();
    if (*ExactComponent(piece) == own) {
      if (has_own) __builtin_trap();
      has_own = true;
    }
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  if (has_own != enable) __builtin_trap();
}

void CheckAllowlist(const std::string& output) {
  const std::optional<std::set<std::string>> kinds =
      ParseBatteryAllowlist(output, kStandardPackage);
  if (!kinds) return;
  for (const std::string& kind : *kinds) {
    if (kind != "system" && kind != "system-excidle" && kind != "user") __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t reader = data[0];
  const uint8_t pick = data[1];
  const std::string output(reinterpret_cast<const char*>(data + 2), size - 2);
  switch (reader % 5) {
    case 0:
      CheckAppOp(output, pick);
      break;
    case 1:
      CheckAccessibilityList(output, pick);
      break;
    case 2:
      CheckAllowlist(output);
      break;
    case 3:
      GuardServiceBound(output, std::string(EditionGuardService(pick % 3)), pick % 2 ? 10 : 0);
      break;
    default:
      UserListHasOnly(output, pick % 2 ? 10 : 0);
      break;
  }
  return 0;
}
