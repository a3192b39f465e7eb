#pragma once

// Giving the TV its factory home back while ZentuTV stays installed, and afterwards removing
// one ZentuTV edition for the current Android user. Both refuse to act unless the TV, its
// user, the factory home and the official APK are the ones the user was shown, and verify
// every step on the TV before they report success.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "adb/host_stores.h"
#include "tv/desktop_state.h"

namespace zentutv {

inline constexpr char kRecoverNoMessage[] = "电视没有完成操作，请重试。";

// What the user was shown before asking: only these two facts of that desktop state count.
struct RecoveryShownState {
  std::optional<std::string> deviceIdentity;
  std::optional<std::string> originalHome;

  static RecoveryShownState From(const ZentuTVDesktopState& state) {
    return {state.deviceIdentity(), state.originalHome()};
  }
};

using RecoverCompletion = std::function<void(bool success, std::string message)>;

// One desktop operation through the runner: restores the factory home (`uninstall` false) or
// uninstalls `edition` for the current user (`uninstall` true). The runner's guarantees hold
// (address check before busy, completion exactly once on the main queue and never inside this
// call, progress before it); a missing message becomes kRecoverNoMessage. Callable from any
// thread.
void ZentuTVRecoverDesktop(const std::string& host, int64_t port, ZentuTVEdition edition,
                           const RecoveryShownState& shown, bool uninstall, Progress progress,
                           RecoverCompletion completion, HostStores stores = UserStores());

}  // namespace zentutv
